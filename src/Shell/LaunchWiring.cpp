#include "Shell/LaunchWiring.h"

#include "App/AppState.h"
#include "App/PermissionsMonitor.h"
#include "App/WritingStyle.h"
#include "Components/MainWindowOpener.h"
#include "Components/WindowConfigurator.h"
#include "Dictation/DictationCoordinator.h"
#include "Dictation/HotkeyStatusNotification.h"
#include "Foundation/Logger.h"
#include "Foundation/MainExecutor.h"
#include "Foundation/Task.h"
#include "Onboarding/OnboardingModel.h"
#include "Onboarding/OnboardingWindowController.h"
#include "Pill/PillController.h"
#include "Platform/Workspace/WindowActivation.h"

#include <cstdint>
#include <string>

namespace tessary {

namespace {

// Refusals of global-key actions while setup blocks dictation: a fixed text, no values.
void refuse(const char* line)
{
    Logger("wordmere", "dictation").error("{}", line);
}

bool blocked(const LaunchWiring::SetupWindow& setup)
{
    return setup.dictationBlocked && setup.dictationBlocked();
}

void onStart(const LaunchWiring::Context& context)
{
    const auto& setup = context.setup;
    if (setup.routesTryItHotkey && setup.routesTryItHotkey()) {
        setup.hotkeyStart();
        return;
    }
    if (blocked(setup)) {
        refuse(LaunchWiring::startRefused);
        if (context.pill) {
            context.pill->refuseWhileSetupBlocks();
        }
        return;
    }
    if (context.pill) {
        context.pill->startRecording(false);
    }
}

bool onPolishSelection(const LaunchWiring::Context& context, HotkeyManager* hotkeys)
{
    if (blocked(context.setup) || !context.pill || !context.pill->polishSelectedText()) {
        return false;
    }
    // The polish runs outside the manager's take: no take is active and Escape still reaches onCancel.
    hotkeys->noteRideFinished();
    return true;
}

void onFinish(const LaunchWiring::Context& context)
{
    const auto& setup = context.setup;
    if (setup.hotkeyFinish && setup.hotkeyFinish()) {
        return;
    }
    if (blocked(setup)) {
        refuse(LaunchWiring::finishRefused);
        return;
    }
    if (context.pill) {
        context.pill->finishRecording();
    }
}

} // namespace

LaunchWiring::SetupWindow LaunchWiring::SetupWindow::live(OnboardingWindowController& controller)
{
    QPointer<OnboardingWindowController> setup(&controller);
    return {
        [setup] { return setup && setup->isActive(); },
        [setup] { return setup && setup->dictationBlocked(); },
        [setup] { return setup && setup->routesTryItHotkey(); },
        [setup] {
            if (setup) {
                setup->hotkeyStart();
            }
        },
        [setup] { return setup && setup->hotkeyFinish(); },
        [setup] {
            if (setup && setup->model()) {
                setup->model()->setPracticeOptionPressed(false);
            }
        },
    };
}

LaunchWiring::MainWindow LaunchWiring::MainWindow::live(platform::WindowActivation* activation)
{
    return { [] { return WindowConfigurator::mainWindow().data(); },
        [] { MainWindowOpener::shared().openMainWindow(); }, activation };
}

void LaunchWiring::installStageSink(DictationCoordinator& dictation, const Context& context)
{
    dictation.onStage = [pill = context.pill](const DictationStage& stage) {
        if (pill) {
            pill->applyStage(stage);
        }
    };
}

void LaunchWiring::installHotkeyCallbacks(HotkeyManager& hotkeys, const Context& context)
{
    auto pill = context.pill;
    hotkeys.onStart = [context] { onStart(context); };
    hotkeys.onPolishSelection = [context, manager = &hotkeys] { return onPolishSelection(context, manager); };
    hotkeys.onSelectionOptionReleased = [context] {
        if (context.setup.selectionOptionReleased) {
            context.setup.selectionOptionReleased();
        }
    };
    hotkeys.onLock = [context] {
        if (blocked(context.setup)) {
            refuse(lockRefused);
        } else if (context.pill) {
            context.pill->lockNow();
        }
    };
    hotkeys.onLockSuppressionUnavailable = [state = context.state] {
        if (state) {
            state->showToast(lockUnavailableToast);
        }
    };
    hotkeys.onFinish = [context] { onFinish(context); };
    hotkeys.onCancel = [context] {
        if (blocked(context.setup)) {
            refuse(cancelRefused);
        } else if (context.pill) {
            context.pill->cancelRecording(true);
        }
    };
    hotkeys.externalRideActive = [pill] { return externalRideActive(pill.data()); };
}

void LaunchWiring::installStatusChange(HotkeyManager& hotkeys, const Context& context)
{
    hotkeys.onStatusChange = [state = context.state](HotkeyManager::Status status) {
        if (state) {
            state->setHotkeysPaused(status != HotkeyManager::Status::active);
        }
        HotkeyStatusNotification::shared().post();
    };
}

LaunchWiring::PermissionSubscriptions LaunchWiring::subscribePermissions(
    PermissionsMonitor& monitor, HotkeyManager& hotkeys)
{
    auto* manager = &hotkeys;
    auto refresh = [manager] { manager->refreshPermissionStatus(); };
    // Tied to the monitor: the subscriptions end with it; the caller disconnects them before the manager
    // goes.
    return { QObject::connect(&monitor, &PermissionsMonitor::missingPermissionsChanged, &monitor, refresh),
        QObject::connect(&monitor, &PermissionsMonitor::heartbeat, &monitor, refresh) };
}

MenuBarController::Callbacks LaunchWiring::menuCallbacks(
    const Context& context, MenuBarController::Callbacks others)
{
    auto callbacks = std::move(others);
    callbacks.onOpenApp = [context] { showMainWindow(context, Pane::home); };
    callbacks.onOpenSettings = [context] { showMainWindow(context, Pane::advanced); };
    callbacks.onOpenUpdates = [context] { showMainWindow(context, Pane::updates); };
    callbacks.onSelectStyle = [state = context.state](std::optional<WritingStyle> style) {
        if (!state) {
            return;
        }
        state->setActiveStyleOverride(style);
        state->showToast("Writing style: " + std::string(style ? rawValue(*style) : "Automatic"));
    };
    callbacks.isTakeLive = [pill = context.pill] { return isTakeLive(pill.data()); };
    return callbacks;
}

std::function<void()> LaunchWiring::setupFinished(const Context& context)
{
    return [context] {
        if (!(context.setup.isActive && context.setup.isActive())) {
            bringMainWindowForward(context);
        }
        if (context.onboardingCompleted) {
            spawn(mainExecutor(), context.onboardingCompleted());
        }
    };
}

void LaunchWiring::showMainWindow(const Context& context, Pane page)
{
    if (!context.state) {
        return;
    }
    context.state->setPane(page);
    if (context.setup.isActive && context.setup.isActive()) {
        return;
    }
    bringMainWindowForward(context);
}

void LaunchWiring::bringMainWindowForward(const Context& context)
{
    QWidget* window = context.window.find ? context.window.find() : nullptr;
    if (!window) {
        if (context.window.open) {
            context.window.open();
        }
        return;
    }
    auto* activation = context.window.activation;
    if (activation && context.state) {
        activation->setShownInTaskbar(std::uint32_t(window->winId()), context.state->showDockIcon());
    }
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    if (activation) {
        activation->activate(std::uint32_t(window->winId()));
    }
}

bool LaunchWiring::externalRideActive(const PillController* pill)
{
    if (!pill) {
        return false;
    }
    if (pill->copyOfferText()) {
        return true;
    }
    switch (pill->state()) {
    case PillState::rec:
    case PillState::lock:
    case PillState::stt:
    case PillState::polish:
    case PillState::paste:
        return true;
    default:
        return false;
    }
}

bool LaunchWiring::isTakeLive(const PillController* pill)
{
    return pill && (pill->state() == PillState::rec || pill->state() == PillState::lock);
}

} // namespace tessary
