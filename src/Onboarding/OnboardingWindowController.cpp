#include "Onboarding/OnboardingWindowController.h"

#include "App/OnboardingStatus.h"
#include "Foundation/Logger.h"
#include "Foundation/SettingsStore.h"
#include "Onboarding/OnboardingFlowView.h"
#include "Onboarding/OnboardingModel.h"
#include "Onboarding/OnboardingPermissions.h"
#include "Onboarding/OnboardingWindow.h"
#include "Onboarding/OnboardingWindowPlacement.h"
#include "Onboarding/TryItBeepGuard.h"
#include "Platform/Workspace/WindowActivation.h"

#include <QGuiApplication>
#include <QWindow>

#include <cstdint>
#include <map>
#include <utility>

namespace tessary {

namespace {

const Logger& onboardingWindowLog()
{
    static const Logger log("wordmere", "dictation");
    return log;
}

// The step a preview opens at, by the stored name; none leaves the flow at its first step.
std::optional<OnboardingStep> onboardingPreviewStep(const std::optional<std::string>& name)
{
    static const std::map<std::string, OnboardingStep, std::less<>> steps {
        { "models", OnboardingStep::models },
        { "permissions", OnboardingStep::permissions },
        { "notices", OnboardingStep::permissions },
        { "vocabulary", OnboardingStep::vocabulary },
        { "replacements", OnboardingStep::replacements },
        { "tips", OnboardingStep::tips },
    };
    if (!name) {
        return std::nullopt;
    }
    auto found = steps.find(*name);
    return found == steps.end() ? std::nullopt : std::optional(found->second);
}

} // namespace

OnboardingWindowController::OnboardingWindowController(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
}

OnboardingWindowController::~OnboardingWindowController()
{
    // The view refers to the model and the model to the permissions: tear down in that order.
    if (window_) {
        window_->setContent(nullptr);
    }
    model_.reset();
    permissions_.reset();
}

bool OnboardingWindowController::isActive() const
{
    return services_.status.isActive();
}
bool OnboardingWindowController::dictationBlocked() const
{
    return services_.status.dictationBlocked();
}
bool OnboardingWindowController::setupIncomplete() const
{
    return services_.status.setupIncomplete();
}

bool OnboardingWindowController::showIfNeeded(OnboardingEngine engine, Handover onFinish)
{
    retainedEngine_ = engine;
    retainedOnFinish_ = onFinish;
    if (services_.build.TSFastBuild && services_.defaults.boolean(previewOnceKey) == true) {
        services_.defaults.remove(previewOnceKey);
        present(std::move(engine), std::move(onFinish), services_.makePermissions(), true);
        openPreviewStep();
        return true;
    }
    if (services_.defaults.boolean(completedKey) == true) {
        return false;
    }
    onboardingWindowLog().info("onboarding: presenting the setup window");
    present(std::move(engine), std::move(onFinish), services_.makePermissions(), false);
    return true;
}

void OnboardingWindowController::openPreviewStep()
{
    if (auto step = onboardingPreviewStep(services_.defaults.string(previewStepKey))) {
        model_->setStep(*step);
    }
    services_.defaults.remove(previewStepKey);
}

void OnboardingWindowController::present(OnboardingEngine engine, Handover onFinish,
    std::unique_ptr<OnboardingPermissions> permissions, bool transientTestPresentation)
{
    auto model = std::make_unique<OnboardingModel>(
        std::move(engine), *permissions, services_.clock, services_.probes());
    onFinish_ = std::move(onFinish);
    transientTestPresentation_ = transientTestPresentation;
    pendingFullscreenFinish_ = nullptr;

    services_.status.setActive(true);
    services_.status.setDictationBlocked(true);
    services_.status.setSetupIncomplete(services_.defaults.boolean(completedKey) != true);

    OnboardingWindow& setupWindow = window();
    loadedWindow_ = &setupWindow;
    QPointer<OnboardingWindowController> self(this);
    std::optional<OnboardingPageServices> pages = services_.pages;
    if (pages) {
        pages->liveTestDidAppear = [self] {
            if (self) {
                self->liveTestDidAppear();
            }
        };
    }
    // The old view goes before the model and permissions it shows.
    setupWindow.setContent(new OnboardingFlowView(
        *model,
        [self] {
            if (self) {
                self->finish();
            }
        },
        std::move(pages), services_.tips));
    model_ = std::move(model);
    permissions_ = std::move(permissions);

    setupWindow.resize(windowSize);
    centerOnActiveScreen();
    front();
}

void OnboardingWindowController::resumeOrPresent()
{
    if (isActive()) {
        if (window_->isMinimized()) {
            window_->showNormal();
        }
        front();
        return;
    }
    if (model_) {
        resume();
        return;
    }
    if (!retainedEngine_) {
        onboardingWindowLog().error("setup recovery requested with no retained engine — cannot present");
        services_.showToast(noEngineToast);
        return;
    }
    onboardingWindowLog().notice("setup recovery: no retained model — presenting the flow from the start");
    Handover kept = retainedOnFinish_;
    present(
        *retainedEngine_,
        [kept] {
            if (kept) {
                kept();
            }
        },
        services_.makePermissions(), false);
    services_.pill.hide();
}

void OnboardingWindowController::resume()
{
    if (!model_ || isActive()) {
        return;
    }
    // A finished flow gave its hand-over away; completing it again must still hand over.
    if (!onFinish_) {
        onFinish_ = retainedOnFinish_;
    }
    services_.status.setActive(true);
    services_.status.setDictationBlocked(true);
    services_.pill.hide();
    switch (model_->step()) {
    case OnboardingStep::permissions:
        permissions_->startPolling();
        break;
    case OnboardingStep::models:
        model_->loadManifestIfNeeded();
        break;
    case OnboardingStep::tryIt:
        permissions_->startPolling();
        liveTestDidAppear();
        break;
    default:
        break;
    }
    front();
}

void OnboardingWindowController::finish()
{
    if (!isActive()) {
        return;
    }
    if (!transientTestPresentation_) {
        services_.defaults.set(completedKey, true);
        services_.defaults.set(forceKey, false);
        services_.status.setActive(false);
        services_.status.setSetupIncomplete(false);
    } else {
        services_.status.setActive(false);
        services_.status.setSetupIncomplete(services_.defaults.boolean(completedKey) != true);
    }
    tryItHotkeyRecording_ = false;
    pendingFullscreenFinish_ = nullptr;
    TryItBeepGuard::remove();
    endModelActivity();
    if (!transientTestPresentation_ && model_->engine().applyPillChoice) {
        model_->engine().applyPillChoice(true);
    }
    Handover handover = std::exchange(onFinish_, nullptr);
    transientTestPresentation_ = false;
    if (window_->isFullScreen()) {
        pendingFullscreenFinish_ = std::move(handover);
        window_->showNormal();
        return;
    }
    orderOutAndHandOver(std::move(handover));
}

void OnboardingWindowController::windowDidExitFullScreen()
{
    if (!pendingFullscreenFinish_) {
        return;
    }
    orderOutAndHandOver(std::exchange(pendingFullscreenFinish_, nullptr));
}

void OnboardingWindowController::orderOutAndHandOver(Handover handover)
{
    services_.status.setDictationBlocked(false);
    window_->hide();
    restorePillVisibility();
    if (handover) {
        handover();
    }
}

void OnboardingWindowController::windowWillClose()
{
    services_.status.setDictationBlocked(false);
    tryItHotkeyRecording_ = false;
    TryItBeepGuard::remove();
    Handover pending = std::exchange(pendingFullscreenFinish_, nullptr);
    services_.status.setActive(false);
    endModelActivity();
    restorePillVisibility();
    if (pending) {
        pending();
    }
}

void OnboardingWindowController::endModelActivity()
{
    if (!model_) {
        return;
    }
    permissions_->stopPolling();
    model_->endTryRecording();
}

void OnboardingWindowController::restorePillVisibility()
{
    const auto& pill = services_.pill;
    pill.setRestHidden(pill.pillRestHidden());
    pill.updateInteractivity();
    if (pill.pillVisible()) {
        pill.show();
    } else {
        pill.hide();
    }
}

void OnboardingWindowController::centerOnActiveScreen()
{
    OnboardingWindow& setupWindow = window();
    if (auto origin = OnboardingWindowPlacement::originOnActiveScreen(setupWindow.size())) {
        setupWindow.move(*origin);
    }
}

void OnboardingWindowController::liveTestDidAppear()
{
    if (isActive() && model_ && model_->step() == OnboardingStep::tryIt) {
        model_->enteredLiveTest();
    }
}

bool OnboardingWindowController::routesTryItHotkey() const
{
    return isActive() && model_ && model_->step() == OnboardingStep::tryIt && window_ && setupWindowIsKey();
}

bool OnboardingWindowController::setupWindowIsKey() const
{
    QWindow* handle = window_->windowHandle();
    if (handle == nullptr) {
        return false;
    }
    if (QGuiApplication::focusWindow() == handle) {
        return true;
    }
    // On X11 Qt drops its focus window while another client grabs the keyboard (a window manager's move,
    // another application's open menu) and moves it on its own activation requests, though the server keeps
    // sending the keys to the setup window: the server decides.
    return services_.windowActivation != nullptr
        && services_.windowActivation->holdsKeyboardFocus(static_cast<std::uint32_t>(window_->winId()));
}

void OnboardingWindowController::hotkeyStart()
{
    if (!routesTryItHotkey() || tryItHotkeyRecording_) {
        return;
    }
    tryItHotkeyRecording_ = model_->beginTryRecording();
}

bool OnboardingWindowController::hotkeyFinish()
{
    if (!tryItHotkeyRecording_ || !model_) {
        return false;
    }
    tryItHotkeyRecording_ = false;
    model_->endTryRecording();
    return true;
}

OnboardingWindow& OnboardingWindowController::window()
{
    if (!window_) {
        window_ = std::make_unique<OnboardingWindow>();
        connect(window_.get(), &OnboardingWindow::closedByUser, this,
            &OnboardingWindowController::windowWillClose);
        connect(window_.get(), &OnboardingWindow::leftFullScreen, this,
            &OnboardingWindowController::windowDidExitFullScreen);
        if (auto origin = OnboardingWindowPlacement::originOnActiveScreen(window_->size())) {
            window_->move(*origin);
        }
    }
    return *window_;
}

void OnboardingWindowController::front()
{
    window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace tessary
