#pragma once

#include "Foundation/Clock.h"
#include "Foundation/Task.h"
#include "Platform/Audio/MicrophoneAuthorization.h"
#include "Platform/Workspace/DesktopSettingsPane.h"

#include <QMetaObject>
#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace tessary {

class SettingsStore;

namespace platform {
class AccessibilityClient;
class AudioPlatform;
class DesktopSettings;
} // namespace platform

// The microphone and input-trust state of the first-run flow: reads both, asks for them, and opens the
// desktop's settings when asking no longer helps. A simulated object (testGranted set) reports everything
// granted or everything denied and touches nothing. Main thread only.
class OnboardingPermissions final : public QObject {
    Q_OBJECT

public:
    enum class Kind { microphone, accessibility };
    using MicrophoneStatus = platform::MicrophoneAuthorization;

    // The key that remembers that the trust prompt was shown once; it survives relaunches.
    static constexpr const char* promptedKey = "wm.axPrompted";
    static constexpr auto pollingInterval = std::chrono::seconds(1);
    static constexpr auto settingsFallbackDelay = std::chrono::milliseconds(800);

    // What the object asks; every service must outlive it.
    struct Services {
        platform::AudioPlatform& audio;
        platform::AccessibilityClient& accessibility;
        platform::DesktopSettings& settings;
        SettingsStore& defaults;
        Clock& clock;
    };

    // The three probes; an empty one asks the services.
    struct Probes {
        // The desktop grants no per-application consent: authorised when the sound server has a capture
        // source, denied otherwise; never not determined.
        std::function<MicrophoneStatus()> microphoneStatus;
        // Input trust without prompting.
        std::function<bool()> accessibilityTrust;
        // Asks for microphone access; the completion may run on any thread.
        std::function<void(std::function<void(bool)>)> requestMicrophoneAccess;
    };

    // Stores everything, then refresh().
    explicit OnboardingPermissions(Services services, std::optional<bool> testGranted = std::nullopt,
        Probes probes = {}, QObject* parent = nullptr);
    ~OnboardingPermissions() override;

    static platform::DesktopSettingsPane settingsPane(Kind kind);

    bool micGranted() const { return micGranted_; }
    bool accessibilityGranted() const { return accessibilityGranted_; }
    MicrophoneStatus micStatus() const { return micStatus_; }
    bool axRequested() const { return axRequested_; }
    std::optional<bool> testGranted() const { return testGranted_; }
    bool isPolling() const { return polling_.isValid(); }
    // The sentence on the path the dictation key is seen through; none where every key is seen.
    const std::optional<std::string>& keyObservationNote() const { return keyObservationNote_; }
    void setKeyObservationNote(std::optional<std::string> note) { keyObservationNote_ = std::move(note); }
    bool observesActivation() const { return static_cast<bool>(activationObserver_); }

    // Re-reads everything.
    void refresh();
    // Refreshes now and then every second and whenever the application becomes active; a second call
    // keeps one timer and one observer.
    void startPolling();
    // Safe when nothing runs.
    void stopPolling();
    void requestMicrophone();
    // Asks for trust, remembers the prompt, refreshes, and opens the settings 0.8 s later if the desktop
    // still does not trust the application.
    void requestAccessibility();
    void openSettings(Kind kind);

Q_SIGNALS:
    void micGrantedChanged();
    void accessibilityGrantedChanged();
    void micStatusChanged();
    void axRequestedChanged();

private:
    void setMicGranted(bool granted);
    void setAccessibilityGranted(bool granted);
    void setMicStatus(MicrophoneStatus status);
    void setAxRequested(bool requested);
    void fillDefaultProbes();

    Services services_;
    std::optional<bool> testGranted_;
    Probes probes_;
    bool micGranted_ = false;
    bool accessibilityGranted_ = false;
    MicrophoneStatus micStatus_ = MicrophoneStatus::notDetermined;
    bool axRequested_ = false;
    std::optional<std::string> keyObservationNote_;
    Task<void> polling_;
    std::uint64_t pollingGeneration_ = 0;
    QMetaObject::Connection activationObserver_;
    // Tasks hold this weakly and stop once the object is gone.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

} // namespace tessary
