#include "Onboarding/OnboardingPermissions.h"

#include "Foundation/MainExecutor.h"
#include "Foundation/SettingsStore.h"
#include "Platform/Accessibility/AccessibilityClient.h"
#include "Platform/Audio/AudioPlatform.h"
#include "Platform/Workspace/DesktopSettings.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>

namespace tessary {

using platform::MicrophoneAuthorization;

OnboardingPermissions::OnboardingPermissions(
    Services services, std::optional<bool> testGranted, Probes probes, QObject* parent)
    : QObject(parent)
    , services_(services)
    , testGranted_(testGranted)
    , probes_(std::move(probes))
{
    axRequested_ = services_.defaults.boolean(promptedKey).value_or(false);
    fillDefaultProbes();
    refresh();
}

OnboardingPermissions::~OnboardingPermissions()
{
    stopPolling();
}

void OnboardingPermissions::fillDefaultProbes()
{
    auto* audio = &services_.audio;
    if (!probes_.microphoneStatus) {
        probes_.microphoneStatus = [audio] {
            return audio->authorization() == MicrophoneAuthorization::authorized
                ? MicrophoneAuthorization::authorized
                : MicrophoneAuthorization::denied;
        };
    }
    if (!probes_.accessibilityTrust) {
        probes_.accessibilityTrust
            = [accessibility = &services_.accessibility] { return accessibility->isTrusted(); };
    }
    if (!probes_.requestMicrophoneAccess) {
        // The desktop asks no consent: the request reads the sound server again.
        probes_.requestMicrophoneAccess = [audio](std::function<void(bool)> completion) {
            spawn(mainExecutor(), [audio, completion = std::move(completion)]() -> Async<void> {
                auto request = audio->requestAuthorization();
                const bool granted = co_await std::move(request);
                completion(granted);
            });
        };
    }
}

platform::DesktopSettingsPane OnboardingPermissions::settingsPane(Kind kind)
{
    return kind == Kind::microphone ? platform::DesktopSettingsPane::microphone
                                    : platform::DesktopSettingsPane::accessibility;
}

void OnboardingPermissions::refresh()
{
    setAxRequested(services_.defaults.boolean(promptedKey).value_or(false));
    if (testGranted_) {
        setMicStatus(*testGranted_ ? MicrophoneAuthorization::authorized : MicrophoneAuthorization::denied);
        setMicGranted(*testGranted_);
        setAccessibilityGranted(*testGranted_);
        return;
    }
    setMicStatus(probes_.microphoneStatus());
    setMicGranted(micStatus_ == MicrophoneAuthorization::authorized);
    setAccessibilityGranted(probes_.accessibilityTrust());
}

void OnboardingPermissions::startPolling()
{
    refresh();
    if (testGranted_) {
        return;
    }
    polling_.cancel();
    auto generation = ++pollingGeneration_;
    std::weak_ptr<int> guard = lifetime_;
    polling_ = spawn(mainExecutor(), [this, guard, generation, clock = &services_.clock]() -> Async<void> {
        auto isCurrent
            = [this, guard, generation] { return !guard.expired() && generation == pollingGeneration_; };
        while (isCurrent()) {
            co_await clock->sleepFor(pollingInterval);
            if (!isCurrent()) {
                co_return;
            }
            refresh();
        }
    });
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!activationObserver_ && application) {
        activationObserver_ = connect(
            application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive) {
                    refresh();
                }
            });
    }
}

void OnboardingPermissions::stopPolling()
{
    ++pollingGeneration_;
    polling_.cancel();
    polling_ = {};
    if (activationObserver_) {
        disconnect(activationObserver_);
        activationObserver_ = {};
    }
}

void OnboardingPermissions::requestMicrophone()
{
    if (testGranted_) {
        return;
    }
    QPointer<OnboardingPermissions> self(this);
    probes_.requestMicrophoneAccess([self](bool) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
                if (self) {
                    self->refresh();
                }
            },
            Qt::QueuedConnection);
    });
}

void OnboardingPermissions::requestAccessibility()
{
    if (testGranted_) {
        return;
    }
    services_.accessibility.requestTrust();
    if (!axRequested_) {
        services_.defaults.set(promptedKey, true);
        setAxRequested(true);
    }
    refresh();
    std::weak_ptr<int> guard = lifetime_;
    spawn(mainExecutor(), [this, guard, clock = &services_.clock]() -> Async<void> {
        if (guard.expired()) {
            co_return;
        }
        co_await clock->sleepFor(settingsFallbackDelay);
        // Asked of the desktop itself, not through the replaceable probe.
        if (!guard.expired() && !services_.accessibility.isTrusted()) {
            openSettings(Kind::accessibility);
        }
    });
}

void OnboardingPermissions::openSettings(Kind kind)
{
    if (testGranted_) {
        return;
    }
    if (kind == Kind::accessibility) {
        services_.accessibility.requestTrust();
    }
    services_.settings.open(settingsPane(kind));
}

void OnboardingPermissions::setMicGranted(bool granted)
{
    if (micGranted_ != granted) {
        micGranted_ = granted;
        Q_EMIT micGrantedChanged();
    }
}

void OnboardingPermissions::setAccessibilityGranted(bool granted)
{
    if (accessibilityGranted_ != granted) {
        accessibilityGranted_ = granted;
        Q_EMIT accessibilityGrantedChanged();
    }
}

void OnboardingPermissions::setMicStatus(MicrophoneStatus status)
{
    if (micStatus_ != status) {
        micStatus_ = status;
        Q_EMIT micStatusChanged();
    }
}

void OnboardingPermissions::setAxRequested(bool requested)
{
    if (axRequested_ != requested) {
        axRequested_ = requested;
        Q_EMIT axRequestedChanged();
    }
}

} // namespace tessary
