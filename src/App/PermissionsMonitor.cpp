#include "App/PermissionsMonitor.h"

#include "Foundation/MainExecutor.h"
#include "Platform/Accessibility/AccessibilityClient.h"
#include "Platform/Accessibility/AccessibilityStatusWatch.h"
#include "Platform/Audio/AudioPlatform.h"
#include "Platform/Workspace/DesktopSettings.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <chrono>

namespace tessary {

using namespace std::chrono_literals;
using platform::MicrophoneAuthorization;

namespace {

constexpr auto permissionsIdleInterval = 5s;
constexpr auto permissionsFastInterval = 1s;
constexpr auto permissionsSlowInterval = 3s;
constexpr auto accessibilityChangeDelay = 500ms;

} // namespace

PermissionsMonitor::PermissionsMonitor(platform::AudioPlatform& audio,
    platform::AccessibilityClient& accessibility, platform::AccessibilityStatusWatch& statusWatch,
    platform::DesktopSettings& settings, Clock& clock)
    : audio_(audio)
    , accessibility_(accessibility)
    , statusWatch_(statusWatch)
    , settings_(settings)
    , clock_(clock)
{
    spawnRefresh();
    startPolling();
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(
            application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive) {
                    handleApplicationActivated();
                }
            });
    }
    statusWatch_.setChangeHandler([this] { scheduleAccessibilityChangeRefresh(); });
}

PermissionsMonitor::~PermissionsMonitor()
{
    statusWatch_.setChangeHandler({});
    polling_.cancel();
    accessibilityChangeWork_.cancel();
}

Clock::Duration PermissionsMonitor::pollingInterval() const
{
    if (missing_.empty()) {
        return permissionsIdleInterval;
    }
    return missingStreak_ < slowPollingStreak ? permissionsFastInterval : permissionsSlowInterval;
}

Async<void> PermissionsMonitor::refresh()
{
    std::weak_ptr<int> guard = lifetime_;
    auto number = ++readingsStarted_;
    ++refreshesPending_;
    auto* audio = &audio_;
    std::optional<MicrophoneAuthorization> reading;
    std::exception_ptr failure;
    try {
        reading = co_await enter(microphoneExecutor_, [audio] { return audio->authorization(); });
    } catch (...) {
        failure = std::current_exception();
    }
    if (guard.expired()) {
        co_return;
    }
    --refreshesPending_;
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (number > latestReadingNumber_) {
        latestReadingNumber_ = number;
        latestReading_ = reading;
    }
    apply(*latestReading_);
}

void PermissionsMonitor::apply(MicrophoneAuthorization microphone)
{
    std::set<Permission> current;
    if (microphone != MicrophoneAuthorization::authorized) {
        current.insert(Permission::microphone);
    }
    if (!accessibility_.isTrusted()) {
        current.insert(Permission::accessibility);
    }
    bool reachedSlowPhase = false;
    if (current.empty()) {
        missingStreak_ = 0;
    } else {
        ++missingStreak_;
        reachedSlowPhase = missingStreak_ == slowPollingStreak;
    }
    if (current != missing_) {
        missing_ = std::move(current);
        Q_EMIT missingPermissionsChanged();
        startPolling();
    } else if (reachedSlowPhase) {
        startPolling();
    }
    Q_EMIT heartbeat();
}

void PermissionsMonitor::spawnRefresh()
{
    // The monitor may be gone before the task first runs.
    std::weak_ptr<int> guard = lifetime_;
    spawn(mainExecutor(), [this, guard]() -> Async<void> {
        if (!guard.expired()) {
            co_await refresh();
        }
    });
}

void PermissionsMonitor::startPolling()
{
    polling_.cancel();
    auto generation = ++pollingGeneration_;
    auto interval = pollingInterval();
    std::weak_ptr<int> guard = lifetime_;
    polling_ = spawn(mainExecutor(), [this, guard, generation, interval, clock = &clock_]() -> Async<void> {
        // Checked before every use of the clock too: the monitor, and the clock it was given, may be gone
        // before this task first runs.
        auto isCurrent
            = [this, guard, generation] { return !guard.expired() && generation == pollingGeneration_; };
        while (isCurrent()) {
            co_await clock->sleepFor(interval);
            if (!isCurrent()) {
                co_return;
            }
            spawnRefresh();
        }
    });
}

void PermissionsMonitor::restartFastPhase()
{
    missingStreak_ = 0;
    std::weak_ptr<int> guard = lifetime_;
    spawn(mainExecutor(), [this, guard]() -> Async<void> {
        if (guard.expired()) {
            co_return;
        }
        co_await refresh();
        if (!guard.expired()) {
            startPolling();
        }
    });
}

void PermissionsMonitor::handleApplicationActivated()
{
    restartFastPhase();
}

void PermissionsMonitor::scheduleAccessibilityChangeRefresh()
{
    accessibilityChangeWork_.cancel();
    auto generation = ++accessibilityChangeGeneration_;
    std::weak_ptr<int> guard = lifetime_;
    accessibilityChangeWork_
        = spawn(mainExecutor(), [this, guard, generation, clock = &clock_]() -> Async<void> {
              if (guard.expired()) {
                  co_return;
              }
              co_await clock->sleepFor(accessibilityChangeDelay);
              if (guard.expired() || generation != accessibilityChangeGeneration_) {
                  co_return;
              }
              restartFastPhase();
          });
}

void PermissionsMonitor::openSettings(Permission permission)
{
    if (permission == Permission::accessibility) {
        accessibility_.requestTrust();
    }
    settings_.open(permission == Permission::accessibility ? platform::DesktopSettingsPane::accessibility
                                                           : platform::DesktopSettingsPane::microphone);
}

Async<void> PermissionsMonitor::requestAccess(Permission permission)
{
    if (permission == Permission::accessibility) {
        accessibility_.requestTrust();
        co_return;
    }
    auto* audio = &audio_;
    co_await enter(microphoneExecutor_, [audio]() -> Async<void> { co_await audio->requestAuthorization(); });
}

} // namespace tessary
