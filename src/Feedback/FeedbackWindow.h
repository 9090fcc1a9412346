#pragma once

#include <QSize>
#include <QWidget>

namespace tessary {

class FramelessWindowButtons;
class FrameTicker;

// The feedback window: frameless like the main window, on the application's background in the light
// palette whatever the desktop's theme, with our own window buttons in its top strip and moved by a drag
// on its background. It holds one form at a time, centred in it. Closing only hides it.
class FeedbackWindow final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* title = "Send feedback";
    // The window buttons' distance from the top and left edges, in the strip the form leaves free.
    static constexpr int windowButtonsInset = 12;

    explicit FeedbackWindow(FrameTicker& ticker, QWidget* parent = nullptr);

    // Takes the form, centred at any size of the window; none removes the one shown.
    void setForm(QWidget* form);
    QWidget* form() const { return form_; }
    FramelessWindowButtons& buttons() const { return *buttons_; }
    // Forces the light palette and background again.
    void applyLightAppearance();

Q_SIGNALS:
    // The user closed the window (by its button or the window manager's close).
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* stage_;
    QWidget* form_ = nullptr;
    FramelessWindowButtons* buttons_;
};

} // namespace tessary
