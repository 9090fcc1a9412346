#pragma once

#include "Components/KitContainer.h"

#include <QString>

class QGraphicsOpacityEffect;
class QShortcut;

namespace tessary {

class FeedbackModel;
class FrameTicker;
class ToyButton;

// The feedback forms' send button: the primary button that runs the model's send, by click or by
// Ctrl+Return anywhere in its window; "Sending…" while a send runs; disabled and drawn at 0.55 opacity,
// shadow and all, while the model cannot send.
class FeedbackSendButton final : public KitContainer {
    Q_OBJECT

public:
    static constexpr double disabledOpacity = 0.55;
    static constexpr const char* sendLabel = "Send Ctrl+\u21A9";
    static constexpr const char* sendingLabel = "Sending\u2026";

    FeedbackSendButton(FrameTicker& ticker, FeedbackModel& model, QString toolTip, QWidget* parent = nullptr);

    ToyButton& button() const { return *button_; }
    QShortcut& shortcut() const { return *shortcut_; }
    // The opacity the button is drawn at now.
    double opacity() const;

protected:
    // Draws the button's plaque and shadow inside this holder, so the dimming covers them.
    bool paintsOwnBackground() const override { return true; }

private:
    void showModel();

    FeedbackModel& model_;
    ToyButton* button_;
    QShortcut* shortcut_;
    QGraphicsOpacityEffect* dimming_;
};

} // namespace tessary
