#include "App/AppState.h"
#include "Foundation/CancellationCheck.h"
#include "Foundation/ExceptionText.h"
#include "Foundation/Logger.h"
#include "Foundation/MainExecutor.h"
#include "Foundation/Task.h"
#include "Shell/LiveCommandBindings.h"
#include "Shell/LoginItemManager.h"
#include "Shell/SystemServices.h"

#include <QGuiApplication>
#include <QPointer>

#include <memory>
#include <optional>

namespace tessary {

namespace {

using platform::LoginItemState;

constexpr const char* approvalToast = "Approve Tessary in Login Items to finish";

Logger& shellLog()
{
    static Logger log("wordmere", "shell");
    return log;
}

// The observer of the application's activation, one per process.
QMetaObject::Connection& loginItemActivationObserver()
{
    static QMetaObject::Connection connection;
    return connection;
}

// Shows the system's state; the autostart entry never waits for an approval, the Fake may.
void settle(AppState& state, LoginItemState current, bool failed)
{
    state.setLaunchAtLogin(current == LoginItemState::enabled);
    state.setIsChangingLoginItem(false);
    if (current == LoginItemState::requiresApproval) {
        state.showToast(approvalToast);
    } else if (failed) {
        state.showToast("Couldn't change login item, check your desktop's settings");
    }
}

Async<void> applyLoginItem(LoginItemManager& items, QPointer<AppState> state, std::shared_ptr<int> counter,
    int request, bool enabled)
{
    std::optional<LoginItemState> outcome;
    try {
        outcome = co_await items.worker().set(enabled);
    } catch (...) {
        auto error = std::current_exception();
        if (isCancellation(error)) {
            throw;
        }
        shellLog().error("login item: {}", exceptionText(error));
    }
    if (!outcome) {
        auto current = co_await items.stateAsync();
        if (state && *counter == request) {
            settle(*state, current, true);
        }
        co_return;
    }
    if (state && *counter == request) {
        settle(*state, *outcome, false);
    }
}

Async<void> syncLoginItem(LoginItemManager& items, QPointer<AppState> state)
{
    if (!state || state->isChangingLoginItem()) {
        co_return;
    }
    bool enabled = co_await items.stateAsync() == LoginItemState::enabled;
    // A change the user started meanwhile decides.
    if (!state || state->isChangingLoginItem()) {
        co_return;
    }
    if (state->launchAtLogin() != enabled) {
        state->setLaunchAtLogin(enabled);
        state->persist();
    }
}

} // namespace

void LiveCommandBindings::bindLoginItem(EngineActions& actions, AppState& state, SystemServices& services)
{
    auto* app = &state;
    auto* items = &services.environment().loginItems;
    auto counter = std::make_shared<int>(0);
    actions.setLaunchAtLogin = [app, items, counter](bool enabled) {
        app->setLaunchAtLogin(enabled);
        app->setIsChangingLoginItem(true);
        const int request = ++*counter;
        spawn(mainExecutor(), applyLoginItem(*items, app, counter, request, enabled));
    };
}

void LiveCommandBindings::armLoginItemActivationSync(AppState& state, SystemServices& services)
{
    auto& observer = loginItemActivationObserver();
    QObject::disconnect(observer);
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application) {
        return;
    }
    auto* items = &services.environment().loginItems;
    QPointer<AppState> app(&state);
    // Tied to the graph, whose environment holds the login items: the observer goes with it.
    observer = QObject::connect(application, &QGuiApplication::applicationStateChanged, &services,
        [items, app](Qt::ApplicationState current) {
            if (current == Qt::ApplicationActive) {
                spawn(mainExecutor(), syncLoginItem(*items, app));
            }
        });
}

} // namespace tessary
