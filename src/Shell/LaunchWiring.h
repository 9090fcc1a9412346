#pragma once

#include "App/Pane.h"
#include "Dictation/HotkeyManager.h"
#include "Foundation/Async.h"
#include "Shell/MenuBarController.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace tessary {

namespace platform {
class WindowActivation;
}

class AppState;
class DictationCoordinator;
class OnboardingWindowController;
class PermissionsMonitor;
class PillController;

// The small actions the launch installs into the dictation coordinator, the hotkey manager, the permission
// subscriptions, the tray menu and the end of the first-run flow. They decide where a global key goes (the
// pill, the setup window's test take, or nowhere while setup blocks dictation), keep the key listeners and
// the paused flag current, and open the main window on a page. Every action holds its targets weakly and
// does nothing once one is gone (a question answers false). Main thread only.
namespace LaunchWiring {

inline constexpr const char* startRefused = "fn start refused — the onboarding window is open";
inline constexpr const char* finishRefused = "fn finish refused — the onboarding window is open";
inline constexpr const char* lockRefused = "lock refused — the onboarding window is open";
inline constexpr const char* cancelRefused = "cancel refused — the onboarding window is open";
inline constexpr const char* lockUnavailableToast
    = "Hands-free lock unavailable — check Accessibility in your desktop’s settings";

// The first-run setup window as the key routing reads it, at the moment of each event.
struct SetupWindow {
    std::function<bool()> isActive;
    std::function<bool()> dictationBlocked;
    // Active, at its try-it step and the key window.
    std::function<bool()> routesTryItHotkey;
    // Starts the test take from the dictation key.
    std::function<void()> hotkeyStart;
    // Ends a test take the dictation key started; false when none ran.
    std::function<bool()> hotkeyFinish;
    // The selection chord was released: the setup model's practice option is no longer held.
    std::function<void()> selectionOptionReleased;

    // The live controller; answers as a window that is not up once it is gone.
    static SetupWindow live(OnboardingWindowController& controller);
};

// The main window as the actions bring it forward.
struct MainWindow {
    // The configured main window, when it exists.
    std::function<QWidget*()> find;
    // Makes and shows the window when none exists yet.
    std::function<void()> open;
    // Shows the window in the taskbar or not, and brings it to the front; absent leaves both to Qt.
    platform::WindowActivation* activation = nullptr;

    // The configurator's window and the shared opener.
    static MainWindow live(platform::WindowActivation* activation);
};

// What the actions work on; copied into each of them.
struct Context {
    QPointer<AppState> state;
    QPointer<PillController> pill;
    SetupWindow setup;
    MainWindow window;
    // Asks once for notification permission after setup finished.
    std::function<Async<void>()> onboardingCompleted = []() -> Async<void> { co_return; };
};

// The coordinator's stages go to the pill.
void installStageSink(DictationCoordinator& dictation, const Context& context);
// The key callbacks, in the order the launch sets them.
void installHotkeyCallbacks(HotkeyManager& hotkeys, const Context& context);
// Keeps the paused flag and posts the process-wide status notification on every change.
void installStatusChange(HotkeyManager& hotkeys, const Context& context);

// Re-checks the key listeners on every change of the missing grants and on every heartbeat.
struct PermissionSubscriptions {
    QMetaObject::Connection permissions;
    QMetaObject::Connection heartbeat;
};
PermissionSubscriptions subscribePermissions(PermissionsMonitor& monitor, HotkeyManager& hotkeys);

// The tray's page openers, style choice and live-take question; the other members stay as given.
MenuBarController::Callbacks menuCallbacks(const Context& context, MenuBarController::Callbacks others);
// The first-run flow's hand-over: brings the main window up unless setup is still up, then asks once for
// notification permission.
std::function<void()> setupFinished(const Context& context);

// Sets the page and, unless setup is up, brings the main window forward.
void showMainWindow(const Context& context, Pane page);
// Puts the main window into the taskbar as the setting says, and in front (or makes it).
void bringMainWindowForward(const Context& context);

// True while the pill offers a text for copying or a take records, is latched or is processed.
bool externalRideActive(const PillController* pill);
// True while the pill records or is latched hands-free.
bool isTakeLive(const PillController* pill);

} // namespace LaunchWiring

} // namespace tessary
