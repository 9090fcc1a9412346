#include "Components/MainWindowOpener.h"

#include "App/AppState.h"

#include <QEvent>

namespace tessary {

MainWindowOpener& MainWindowOpener::shared()
{
    static MainWindowOpener opener;
    return opener;
}

void MainWindowOpener::bridge(QWidget& window)
{
    window.installEventFilter(this);
}

void MainWindowOpener::openMainWindow()
{
    // A copy runs: showing the window stores a new action in place of the running one.
    if (auto open = open_) {
        open();
    } else if (auto fallback = fallback_) {
        fallback();
    }
}

void MainWindowOpener::openUpdates(AppState& state)
{
    state.setPane(Pane::updates);
    if (auto open = open_) {
        open();
    }
}

bool MainWindowOpener::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        open_ = [window = QPointer<QWidget>(qobject_cast<QWidget*>(watched))] {
            if (!window) {
                return;
            }
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
            window->show();
            window->raise();
            window->activateWindow();
        };
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tessary
