#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QShortcut;

namespace tessary {

class AppState;
class FrameTicker;
class OnboardingStatus;
class UpdateController;

namespace platform {
class Compositor;
}

// Gives the main window its look and behaviour: frameless with our own strip, title "Tessary", at least
// 980 × 700, the light palette, the chrome's items, the black border with rounded corners (none in full
// screen), F11 for full screen and a 6-pixel band along the edges that shows a resize pointer and resizes
// the window. The window is translucent, so a compositor draws its rounded corners; while no compositor
// runs, a window shape cuts them instead. While the
// first-run setup is on screen, every activation, state change, resize or show of the window hides it
// again unless it is in full screen.
class WindowConfigurator : public QObject {
    Q_OBJECT

public:
    static constexpr int resizeBand = 6;

    WindowConfigurator(FrameTicker& ticker, AppState& state, UpdateController& updates,
        OnboardingStatus& onboarding, platform::Compositor& compositor, QObject* parent = nullptr);
    ~WindowConfigurator() override;

    // Configures the window; may run again for the same or another window without harm.
    void configure(QWidget& window);
    // The most recently configured window; empty once it is destroyed.
    static QPointer<QWidget>& mainWindow();

    // The border and rounded corners, or none of them in full screen; the corner mask only where they show
    // and no compositor runs.
    static void applyWindowFrameBorder(QWidget& window, bool compositing);
    // The window edges a press at `at` (window coordinates) resizes; none outside the band.
    static Qt::Edges edgesAt(QPoint at, QSize size);
    // The pointer shown over those edges.
    static Qt::CursorShape cursorFor(Qt::Edges edges);

    QWidget* observed() const { return observed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void attach(QWidget& window);
    void detach();
    void follow(QWidget& window);
    bool startResize(QWidget& window, QPoint globalPosition);
    Qt::Edges resizableEdges(const QWidget& window, QPoint globalPosition) const;
    void showResizeCursor(QWidget& window, Qt::Edges edges);

    FrameTicker& ticker_;
    AppState& state_;
    UpdateController& updates_;
    OnboardingStatus& onboarding_;
    platform::Compositor& compositor_;
    QPointer<QWidget> observed_;
    QPointer<QShortcut> fullScreen_;
    // The edges whose pointer the window shows now; none while it shows its own.
    Qt::Edges cursorEdges_;
};

} // namespace tessary
