#pragma once

#include <QSize>
#include <QWidget>

class QCloseEvent;
class QEvent;

namespace tessary {

// The setup window: one frameless top-level "Tessary Setup" on a light palette, never smaller than its
// canvas, kept (hidden, not destroyed) between presentations. It reports the user's close and the end of
// full screen to its controller.
class OnboardingWindow final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize minimumContentSize { 640, 600 };
    static constexpr const char* title = "Tessary Setup";

    explicit OnboardingWindow(QWidget* parent = nullptr);

    // Replaces the content; the previous one is deleted.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

Q_SIGNALS:
    // The user (or the window manager) closed the window.
    void closedByUser();
    // The window left full screen; sent from the main loop after the change.
    void leftFullScreen();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* content_ = nullptr;
};

} // namespace tessary
