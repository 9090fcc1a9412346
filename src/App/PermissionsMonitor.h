#pragma once

#include "App/Permission.h"
#include "Foundation/Async.h"
#include "Foundation/Clock.h"
#include "Foundation/SerialExecutor.h"
#include "Foundation/Task.h"
#include "Platform/Audio/MicrophoneAuthorization.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>

namespace tessary::platform {
class AccessibilityClient;
class AccessibilityStatusWatch;
class AudioPlatform;
class DesktopSettings;
} // namespace tessary::platform

namespace tessary {

// The one monitor of the microphone and accessibility grants. It re-reads both on a timer whose interval
// adapts (5 s while nothing is missing, 1 s while something is, 3 s once that has lasted 120 checks), at
// once when the application becomes active, and 0.5 s after the last of a burst of accessibility change
// notices. After every check it sends a heartbeat; a changed set is published first. Main thread only; the
// microphone is read on a serial context of its own, because the sound server may be slow to answer.
class PermissionsMonitor final : public QObject {
    Q_OBJECT

public:
    static constexpr int slowPollingStreak = 120;

    // Starts with a refresh and the polling; every service must outlive the monitor.
    PermissionsMonitor(platform::AudioPlatform& audio, platform::AccessibilityClient& accessibility,
        platform::AccessibilityStatusWatch& statusWatch, platform::DesktopSettings& settings, Clock& clock);
    ~PermissionsMonitor() override;

    const std::set<Permission>& missingPermissions() const { return missing_; }
    bool isMissing(Permission permission) const { return missing_.count(permission) != 0; }
    // Consecutive checks that found something missing.
    int missingStreak() const { return missingStreak_; }
    void resetStreak() { missingStreak_ = 0; }
    // The interval the polling runs at now.
    Clock::Duration pollingInterval() const;
    // Checks started whose reading has not come back yet.
    int refreshesPending() const { return refreshesPending_; }

    // Re-reads the grants now.
    Async<void> refresh();
    // (Re)starts the polling at the interval for the current situation.
    void startPolling();
    // The application became active (also after sleep or a user switch): the fast phase starts again.
    void handleApplicationActivated();
    // Debounced refresh after an accessibility change notice.
    void scheduleAccessibilityChangeRefresh();

    // Opens the desktop's settings on the grant's page; for accessibility, asks for trust first.
    void openSettings(Permission permission);
    // Asks the system for the grant; the next check sees the answer.
    Async<void> requestAccess(Permission permission);

Q_SIGNALS:
    void missingPermissionsChanged();
    void heartbeat();

private:
    void spawnRefresh();
    // Resets the streak, checks now and restarts the polling.
    void restartFastPhase();
    void apply(platform::MicrophoneAuthorization microphone);

    platform::AudioPlatform& audio_;
    platform::AccessibilityClient& accessibility_;
    platform::AccessibilityStatusWatch& statusWatch_;
    platform::DesktopSettings& settings_;
    Clock& clock_;
    SerialExecutor microphoneExecutor_ { "permissions-microphone" };
    // Tasks hold this weakly and stop once the monitor is gone.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);

    std::set<Permission> missing_;
    int missingStreak_ = 0;
    int refreshesPending_ = 0;
    std::uint64_t readingsStarted_ = 0;
    std::uint64_t latestReadingNumber_ = 0;
    std::optional<platform::MicrophoneAuthorization> latestReading_;
    std::uint64_t pollingGeneration_ = 0;
    std::uint64_t accessibilityChangeGeneration_ = 0;
    Task<void> polling_;
    Task<void> accessibilityChangeWork_;
};

} // namespace tessary
