#pragma once

#include "Foundation/BuildInfo.h"
#include "Onboarding/LaunchTipsServices.h"
#include "Onboarding/OnboardingEngine.h"
#include "Onboarding/OnboardingPageServices.h"
#include "Onboarding/OnboardingPillHooks.h"
#include "Onboarding/OnboardingProbes.h"

#include <QObject>
#include <QPointer>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessary {

class Clock;
class OnboardingModel;
class OnboardingPermissions;
class OnboardingStatus;
class OnboardingWindow;
class SettingsStore;

namespace platform {
class WindowActivation;
}

// The one owner of the first-run setup window. It decides at launch whether setup still has to run,
// blocks ordinary dictation and keeps the pill away while the window is up, routes the dictation key to the
// try-it take, records completion and hands over to the application when the user finishes, tears the
// flow down without recording anything when the user closes the window, and reopens an unfinished flow
// from the menu. Main thread only.
class OnboardingWindowController final : public QObject {
    Q_OBJECT

public:
    using Handover = std::function<void()>;

    static constexpr QSize windowSize { 640, 600 };
    static constexpr const char* completedKey = "completedOnboarding";
    static constexpr const char* forceKey = "forceOnboarding";
    static constexpr const char* previewOnceKey = "wm.previewShowOnboardingOnce";
    static constexpr const char* previewStepKey = "wm.previewOnboardingStep";
    static constexpr const char* noEngineToast = "Couldn’t open setup — quit and reopen Tessary";

    // Everything must outlive the controller.
    struct Services {
        OnboardingStatus& status;
        SettingsStore& defaults;
        Clock& clock;
        OnboardingPillHooks pill;
        // A live permissions object for a new presentation.
        std::function<std::unique_ptr<OnboardingPermissions>()> makePermissions;
        std::function<OnboardingProbes()> probes;
        std::function<void(std::string)> showToast;
        BuildInfo build = BuildInfo::compiled();
        // What the vocabulary, replacements and try-it pages use; their live-test hook is the controller's.
        std::optional<OnboardingPageServices> pages = std::nullopt;
        // What the tips page reads; without it the tips step is a placeholder.
        std::optional<LaunchTipsServices> tips = std::nullopt;
        // The display server's own view of which window has the keyboard; without it only Qt's is asked.
        platform::WindowActivation* windowActivation = nullptr;
    };

    explicit OnboardingWindowController(Services services, QObject* parent = nullptr);
    ~OnboardingWindowController() override;

    // Launch: keeps engine and hand-over, then presents when setup is not completed (or a preview is
    // asked for). Returns whether it presented.
    bool showIfNeeded(OnboardingEngine engine, Handover onFinish);
    void present(OnboardingEngine engine, Handover onFinish,
        std::unique_ptr<OnboardingPermissions> permissions, bool transientTestPresentation);
    // The menu's entry: fronts an active flow, resumes the kept one, or presents afresh.
    void resumeOrPresent();
    void resume();
    // The flow's completion.
    void finish();
    void restorePillVisibility();
    void centerOnActiveScreen();
    void liveTestDidAppear();

    // Dictation-key hooks.
    bool routesTryItHotkey() const;
    void hotkeyStart();
    bool hotkeyFinish();
    // This flow has no practice take.
    bool cancelPracticeIfActive() const { return false; }

    bool isActive() const;
    bool dictationBlocked() const;
    bool setupIncomplete() const;
    bool isTransientTestPresentation() const { return transientTestPresentation_; }
    bool tryItHotkeyRecording() const { return tryItHotkeyRecording_; }
    bool hasRetainedEngine() const { return retainedEngine_.has_value(); }
    OnboardingModel* model() const { return model_.get(); }
    // The window once it has been presented.
    OnboardingWindow* loadedWindow() const { return loadedWindow_; }

private:
    OnboardingWindow& window();
    void windowWillClose();
    void windowDidExitFullScreen();
    void orderOutAndHandOver(Handover handover);
    void front();
    void openPreviewStep();
    void endModelActivity();
    bool setupWindowIsKey() const;

    Services services_;
    std::unique_ptr<OnboardingPermissions> permissions_;
    std::unique_ptr<OnboardingModel> model_;
    Handover onFinish_;
    bool transientTestPresentation_ = false;
    std::optional<OnboardingEngine> retainedEngine_;
    Handover retainedOnFinish_;
    bool tryItHotkeyRecording_ = false;
    Handover pendingFullscreenFinish_;
    OnboardingWindow* loadedWindow_ = nullptr;
    std::unique_ptr<OnboardingWindow> window_;
};

} // namespace tessary
