#include "Shell/SystemLifecycleObservers.h"

#include "App/AppState.h"
#include "App/RawValueEnum.h"
#include "Foundation/CancellationCheck.h"
#include "Foundation/ExceptionText.h"
#include "Foundation/Task.h"
#include "Pill/PillController.h"
#include "Platform/Session/SystemSession.h"

#include <cctype>
#include <exception>
#include <utility>

namespace tessary {
namespace {

using platform::SessionEvent;

const Logger& dictationGateLog()
{
    static const Logger log("wordmere", "dictation");
    return log;
}

std::string lowerCased(std::string_view text)
{
    std::string lower(text);
    for (auto& character : lower) {
        character = char(std::tolower(static_cast<unsigned char>(character)));
    }
    return lower;
}

} // namespace

SystemLifecycleObservers::SystemLifecycleObservers(platform::SystemSession& session, AppState& state,
    QPointer<PillController> pill, std::weak_ptr<LifecycleServices> services)
    : session_(session)
    , state_(state)
    , pill_(std::move(pill))
    , services_(std::move(services))
{
    std::weak_ptr<SystemLifecycleObservers*> self = self_;
    session_.addHandler([self](SessionEvent event) {
        if (auto alive = self.lock(); alive && *alive) {
            (*alive)->handle(event);
        }
    });
}

SystemLifecycleObservers::~SystemLifecycleObservers()
{
    *self_ = nullptr;
}

void SystemLifecycleObservers::handle(SessionEvent event)
{
    switch (event) {
    case SessionEvent::willSleep:
        interrupt(sleepReason, sleepNotification, true);
        break;
    case SessionEvent::sessionResigned:
        interrupt(sessionReason, sessionNotification, false);
        break;
    case SessionEvent::screenLocked:
        setBlock(true, lockReason);
        endLiveTake(pill_, lockNotification);
        break;
    case SessionEvent::screenUnlocked:
        unlock();
        break;
    case SessionEvent::didWake:
        returnFrom(sleepReason);
        break;
    case SessionEvent::sessionBecameActive:
        returnFrom(sessionReason);
        break;
    case SessionEvent::shutdownRequested:
        // The quit path's.
        break;
    }
}

void SystemLifecycleObservers::interrupt(const char* reason, const char* notification, bool releaseSleepAfter)
{
    setBlock(true, reason, releaseSleepAfter);
    endLiveTake(pill_, notification);
}

void SystemLifecycleObservers::unlock()
{
    setBlock(false, lockReason);
    warmPolish();
}

void SystemLifecycleObservers::returnFrom(const char* reason)
{
    setBlock(false, reason);
    warmPolish();
    catchUp();
}

void SystemLifecycleObservers::setBlock(bool suspended, const char* reason, bool releaseSleepAfter)
{
    std::weak_ptr<SystemLifecycleObservers*> self = self_;
    recorderWork_.enqueue([self, services = services_, suspended, blockReason = std::string(reason),
                              releaseSleepAfter]() -> Async<void> {
        if (auto live = services.lock()) {
            try {
                co_await live->setReadinessSuspended(suspended, blockReason);
            } catch (const CancellationError&) {
                throw;
            } catch (const std::exception&) {
                dictationGateLog().error("recorder readiness ({}) could not be changed: {}", blockReason,
                    exceptionText(std::current_exception()));
            }
        }
        if (auto alive = self.lock(); releaseSleepAfter && alive && *alive) {
            (*alive)->session_.releaseSleepDelay();
        }
    });
}

void SystemLifecycleObservers::endLiveTake(PillController* pill, const std::string& reason)
{
    if (!pill) {
        return;
    }
    if (pill->state() != PillState::rec && pill->state() != PillState::lock) {
        return;
    }
    dictationGateLog().info("finishing the live take \u2014 the system interrupted it ({})", reason);
    pill->finishRecording();
}

std::optional<std::string> SystemLifecycleObservers::polishMode() const
{
    if (!state_.polishEnabled()) {
        return std::nullopt;
    }
    return lowerCased(rawValue(state_.activeStyleOverride().value_or(state_.defaultStyle())));
}

void SystemLifecycleObservers::warmPolish()
{
    auto mode = polishMode();
    if (!mode || services_.expired()) {
        return;
    }
    spawn(mainExecutor(), [services = services_, mode = std::move(*mode)]() -> Async<void> {
        if (auto live = services.lock()) {
            co_await live->warmActiveTier(mode, false);
        }
    });
}

void SystemLifecycleObservers::catchUp()
{
    auto live = services_.lock();
    if (!live) {
        return;
    }
    live->clearStuckModifierState();
    live->recheckPermissions();
    spawn(mainExecutor(), [services = services_]() -> Async<void> {
        auto live = services.lock();
        if (!live) {
            co_return;
        }
        std::optional<RemoteManifest> manifest;
        try {
            manifest = co_await live->fetchRemoteManifest();
        } catch (const CancellationError&) {
            throw;
        } catch (const std::exception&) {
            // The next wake or session return tries again.
            dictationGateLog().info(
                "model manifest not refreshed after the return: {}", exceptionText(std::current_exception()));
        }
        if (auto after = services.lock(); after && manifest) {
            after->applyRemoteManifest(std::move(*manifest));
        }
    });
    spawn(mainExecutor(), [services = services_]() -> Async<void> {
        if (auto live = services.lock()) {
            co_await live->checkNotices();
        }
    });
}

} // namespace tessary
