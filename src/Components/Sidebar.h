#pragma once

#include "App/Pane.h"
#include "Components/WindowDragArea.h"
#include "Theme/AnimatedValue.h"

#include <vector>

namespace tessary {

class AppState;
class FrameTicker;
class SidebarItem;

// The main window's page list on the `alt` ground: the brand row, the pages in three groups with the
// captions "LIBRARY" and "TUNE", and a footer with Updates and Report a bug held at the bottom. It is 208
// pixels wide, or 78 while the sidebar is collapsed; a change of the flag moves every width and opacity
// along one 0.2 s curve. Its empty parts move the window.
class Sidebar : public WindowDragArea {
    Q_OBJECT

public:
    static constexpr double collapseDuration = 0.2;

    Sidebar(FrameTicker& ticker, AppState& state, QWidget* parent = nullptr);

    // 0 expanded … 1 collapsed, at the clock's now.
    double collapse() const { return collapse_.value(); }
    double currentWidth() const;
    const std::vector<SidebarItem*>& items() const { return items_; }
    SidebarItem& item(Pane pane) const;

    // The collapse curve: control points (0.4, 0) and (0.2, 1) over 0.2 s.
    static const Animation& collapseAnimation();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();
    void layoutRows();
    void paintBrand(QPainter& painter, double opacity) const;
    void paintGroupSlot(QPainter& painter, double top, const char* key, double collapse) const;

    AppState& state_;
    AnimatedValue<double> collapse_;
    std::vector<SidebarItem*> items_;
    std::vector<double> captionTops_;
    double footTop_ = 0;
};

} // namespace tessary
