#pragma once

#include "Pill/PillController.h"
#include "Shell/LaunchSequence.h"
#include "Shell/LaunchWiring.h"

#include <QPointer>

#include <memory>

namespace tessary {

class AppState;
class LifecycleServices;
class MenuBarController;
class SystemLifecycleObservers;
class SystemServices;

// The application's side of the launch and of the notification centre: runs the launch sequence and keeps
// what it wires for the rest of the run (the service graph it worked on, the tray, the pill, the permission
// subscriptions and the lifecycle observers). Main thread only; one instance for the process.
class AppDelegate {
public:
    // The state must outlive the delegate.
    explicit AppDelegate(AppState& state);
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The launch sequence; runs once.
    void applicationDidFinishLaunching(LaunchSequence::Parts parts);
    // A clicked notification: the Updates page, and the main window only when it was shown before.
    void userNotificationCenterDidReceive();

    SystemServices* services() const { return services_; }
    MenuBarController* menuBar() const { return menuBar_; }
    PillController* pill() const { return pill_.data(); }
    bool hasLifecycleObservers() const { return lifecycleObservers_ != nullptr; }

private:
    friend void LaunchSequence::run(AppDelegate& delegate, LaunchSequence::Parts parts);

    void disconnectPermissionSubscriptions();

    AppState& state_;
    bool launched_ = false;
    SystemServices* services_ = nullptr;
    MenuBarController* menuBar_ = nullptr;
    QPointer<PillController> pill_;
    LaunchWiring::PermissionSubscriptions permissionSubscriptions_;
    std::shared_ptr<LifecycleServices> lifecycleServices_;
    std::unique_ptr<SystemLifecycleObservers> lifecycleObservers_;
};

} // namespace tessary
