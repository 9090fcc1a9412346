#pragma once

#include "App/Pane.h"

#include <functional>
#include <map>
#include <memory>

class QWidget;

namespace tessary {

class AppState;
class Clock;
class FrameTicker;
class UpdateController;

// What a page is built from. The history and transcript stores are reached through the state.
struct PageInputs {
    AppState& state;
    Clock& clock;
    FrameTicker& ticker;
    UpdateController& updates;
    // The visible height of the page column less its padding; only the style page uses it.
    double minimumHeight;
};

// Builds the page widget of each pane. Until a page's own builder is set, a pane gets a page with its
// header only.
class PageFactory {
public:
    using Builder = std::function<std::unique_ptr<QWidget>(const PageInputs&)>;

    void setBuilder(Pane pane, Builder builder);
    std::unique_ptr<QWidget> build(Pane pane, const PageInputs& inputs) const;

    // Whether the page takes the column's minimum height.
    static bool takesMinimumHeight(Pane pane) { return pane == Pane::style; }

private:
    static std::unique_ptr<QWidget> placeholder(Pane pane, const PageInputs& inputs);

    std::map<Pane, Builder> builders_;
};

} // namespace tessary
