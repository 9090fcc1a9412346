#pragma once

#include "Components/KitContainer.h"

namespace tessary {

class AppState;
class FrameTicker;
class ToyButton;
class UpdateController;

// The toolbar's update buttons: "Install update" while an application update is prepared (or previewed by a
// review build), "Download new model" while a model is offered. Absent buttons take no space; with neither
// the group is empty.
class UpdateQuickActions : public KitContainer {
    Q_OBJECT

public:
    UpdateQuickActions(
        FrameTicker& ticker, AppState& state, UpdateController& updates, QWidget* parent = nullptr);

    ToyButton& installButton() const { return *install_; }
    ToyButton& modelButton() const { return *model_; }

private:
    void refresh();
    void install();

    AppState& state_;
    UpdateController& updates_;
    ToyButton* install_;
    ToyButton* model_;
};

} // namespace tessary
