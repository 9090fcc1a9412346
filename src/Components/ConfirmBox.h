#pragma once

#include "App/ConfirmRequest.h"
#include "Components/KitContainer.h"
#include "Components/KitDecoration.h"
#include "Theme/AnimatedValue.h"

#include <functional>

namespace tessary {

class KitText;
class ToyButton;

// The confirmation dialog's card: title, message, "Cancel" and the confirming button. It keeps its own
// copy of the request, so the confirmed action still runs after the dialog was dismissed. The first time it
// is shown it grows in, fades in and rises, once.
class ConfirmBox : public KitContainer, public KitDecoration {
    Q_OBJECT

public:
    static constexpr double maximumWidth = 350;
    static constexpr double shadowOffset = 6;
    static constexpr double radius = 16;

    ConfirmBox(FrameTicker& ticker, ConfirmRequest request, std::function<void()> dismiss,
        QWidget* parent = nullptr);

    const ConfirmRequest& request() const { return request_; }
    // Replaces the texts of a request of the same identity; the appear state stays.
    void replaceRequest(const ConfirmRequest& request);
    // Dismisses only.
    void cancel();
    // Dismisses, then runs the box's copy of the action.
    void confirm();

    bool hasAppeared() const { return appearStarted_; }
    double appearProgress() const { return appear_.value(); }
    ToyButton& cancelButton() const { return *cancel_; }
    ToyButton& confirmButton() const { return *confirm_; }
    const KitText& titleText() const { return *title_; }
    const KitText& messageText() const { return *message_; }

    void paintDecoration(QPainter& painter) const override;
    QRectF decorationRect() const override;

protected:
    bool paintsOwnBackground() const override { return true; }
    void paintBackground(QPainter& painter) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ConfirmRequest request_;
    std::function<void()> dismiss_;
    KitText* title_;
    KitText* message_;
    ToyButton* cancel_;
    ToyButton* confirm_;
    AnimatedValue<double> appear_;
    bool appearStarted_ = false;
};

} // namespace tessary
