#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace tessary {

class AppState;

// Opens the main window for code outside it (the tray menu, the end of setup, a clicked notification). Until
// the window has been shown once there is no stored action and a request goes to the fallback, which makes
// the window; from its first show on, the stored action brings that same window back.
class MainWindowOpener : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The one opener of the process.
    static MainWindowOpener& shared();

    bool hasOpen() const { return static_cast<bool>(open_); }
    void setFallback(std::function<void()> fallback) { fallback_ = std::move(fallback); }

    // Stores, at every show of the window, the action that shows it again.
    void bridge(QWidget& window);

    // The stored action, else the fallback.
    void openMainWindow();
    // A clicked notification: the Updates page, and the window only when it was shown before.
    void openUpdates(AppState& state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> open_;
    std::function<void()> fallback_;
};

} // namespace tessary
