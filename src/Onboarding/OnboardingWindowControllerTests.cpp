#include "App/OnboardingStatus.h"
#include "Foundation/Logger.h"
#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Onboarding/OnboardingModel.h"
#include "Onboarding/OnboardingPermissions.h"
#include "Onboarding/OnboardingTestFixture.h"
#include "Onboarding/OnboardingWindow.h"
#include "Onboarding/OnboardingWindowController.h"
#include "Onboarding/ScriptedOnboardingEngine.h"
#include "Platform/Accessibility/FakeAccessibilityClient.h"
#include "Platform/Audio/FakeAudioPlatform.h"
#include "Platform/Workspace/FakeDesktopSettings.h"
#include "Platform/Workspace/FakeWindowActivation.h"
#include "support/MainLoop.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessary {
namespace {

using testing::drainMainLoop;

// A controller over a scripted engine, a memory defaults store, simulated permissions and a pill that
// records what was done to it.
class OnboardingWindowControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        connect();
        log = std::make_shared<MemoryLogSink>();
        LogSinks::add(log);
    }

    void TearDown() override
    {
        controller.reset();
        script.manifests.finish();
        script.warmResults.finish();
        drainMainLoop();
        LogSinks::remove(log);
    }

    void connect()
    {
        QObject::connect(&status, &OnboardingStatus::changed, [this] { ++changes; });
    }

    OnboardingWindowController& make()
    {
        OnboardingPillHooks pill;
        pill.hide = [this] { pillCalls.push_back("hide"); };
        pill.show = [this] { pillCalls.push_back("show"); };
        pill.setRestHidden
            = [this](bool hidden) { pillCalls.push_back(hidden ? "rest hidden" : "rest shown"); };
        pill.updateInteractivity = [this] { pillCalls.push_back("interactivity"); };
        pill.pillVisible = [this] { return pillVisible; };
        pill.pillRestHidden = [this] { return pillRestHidden; };
        OnboardingWindowController::Services services { status, defaults, clock, pill,
            [this] {
                return std::make_unique<OnboardingPermissions>(
                    OnboardingPermissions::Services {
                        audio, accessibility, desktopSettings, defaults, clock },
                    std::nullopt, testing::grantedPermissionProbes());
            },
            testing::roomyDiskWithNothingInstalled,
            [this](std::string text) { toasts.push_back(std::move(text)); }, build };
        services.windowActivation = &activation;
        controller = std::make_unique<OnboardingWindowController>(std::move(services));
        return *controller;
    }

    OnboardingWindowController& launch()
    {
        make().showIfNeeded(script.engine(), [this] { ++handovers; });
        return *controller;
    }

    // Both models installed and warm, on the try-it step.
    void bringModelsUpOnTryIt()
    {
        OnboardingModel& model = *controller->model();
        model.downloadSelectedModels();
        script.finishSpeech(OnboardingEngine::DownloadResult::success());
        script.tierReady("qwen4b");
        drainMainLoop();
        script.warmResults.send(true);
        drainMainLoop();
        model.setStep(OnboardingStep::tryIt);
        ASSERT_TRUE(model.modelsReadyForTryIt());
    }

    std::size_t callCount(const std::string& name) const
    {
        return std::size_t(std::count(script.calls.begin(), script.calls.end(), name));
    }

    void activate(QWidget& widget)
    {
        widget.show();
        widget.activateWindow();
        drainMainLoop();
        ASSERT_EQ(QGuiApplication::focusWindow(), widget.windowHandle());
    }

    platform::FakeAudioPlatform audio;
    platform::FakeAccessibilityClient accessibility;
    platform::FakeDesktopSettings desktopSettings;
    platform::FakeWindowActivation activation;
    MemorySettingsStore defaults;
    ManualClock clock;
    OnboardingStatus status;
    ScriptedOnboardingEngine script;
    BuildInfo build;
    bool pillVisible = true;
    bool pillRestHidden = false;
    std::vector<std::string> pillCalls;
    std::vector<std::string> toasts;
    int changes = 0;
    int handovers = 0;
    std::shared_ptr<MemoryLogSink> log;
    std::unique_ptr<OnboardingWindowController> controller;
};

TEST_F(OnboardingWindowControllerTest, CompletedLaunchShowsNothingButKeepsTheEngineForTheMenu)
{
    defaults.set(OnboardingWindowController::completedKey, true);

    EXPECT_FALSE(make().showIfNeeded(script.engine(), [this] { ++handovers; }));
    EXPECT_FALSE(controller->isActive());
    EXPECT_EQ(controller->loadedWindow(), nullptr);
    EXPECT_TRUE(controller->hasRetainedEngine());

    controller->resumeOrPresent();
    ASSERT_NE(controller->model(), nullptr);
    EXPECT_EQ(controller->model()->step(), OnboardingStep::models);
    EXPECT_TRUE(controller->isActive());
    EXPECT_TRUE(controller->dictationBlocked());
    EXPECT_FALSE(controller->setupIncomplete());
    EXPECT_EQ(pillCalls, std::vector<std::string> { "hide" });
    EXPECT_TRUE(log->contains("setup recovery: no retained model — presenting the flow from the start"));
}

TEST_F(OnboardingWindowControllerTest, LaunchPresentsAndBlocksDictation)
{
    EXPECT_TRUE(make().showIfNeeded(script.engine(), [this] { ++handovers; }));
    EXPECT_TRUE(controller->isActive());
    EXPECT_TRUE(controller->dictationBlocked());
    EXPECT_TRUE(controller->setupIncomplete());
    ASSERT_NE(controller->loadedWindow(), nullptr);
    EXPECT_TRUE(controller->loadedWindow()->isVisible());
    EXPECT_EQ(controller->loadedWindow()->windowTitle(), "Tessary Setup");
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(pillCalls.empty());
}

TEST_F(OnboardingWindowControllerTest, FinishRecordsCompletionTurnsThePillOnAndHandsOverOnce)
{
    defaults.set(OnboardingWindowController::forceKey, true);
    launch();
    changes = 0;

    controller->finish();
    controller->finish();

    EXPECT_EQ(defaults.boolean(OnboardingWindowController::completedKey), true);
    EXPECT_EQ(defaults.boolean(OnboardingWindowController::forceKey), false);
    EXPECT_EQ(script.pillChoices, std::vector<bool> { true });
    EXPECT_GT(changes, 0);
    EXPECT_EQ(handovers, 1);
    EXPECT_FALSE(controller->isActive());
    EXPECT_FALSE(controller->dictationBlocked());
    EXPECT_FALSE(controller->setupIncomplete());
    EXPECT_FALSE(controller->loadedWindow()->isVisible());
    EXPECT_EQ(pillCalls, (std::vector<std::string> { "rest shown", "interactivity", "show" }));
}

TEST_F(OnboardingWindowControllerTest, FinishInFullScreenHandsOverOnlyAfterTheExit)
{
    for (bool closeDuringExit : { false, true }) {
        SCOPED_TRACE(closeDuringExit ? "closed during the exit" : "exit completes");
        handovers = 0;
        controller.reset();
        defaults.removeAll();
        launch();
        controller->loadedWindow()->showFullScreen();
        drainMainLoop();
        ASSERT_TRUE(controller->loadedWindow()->isFullScreen());

        controller->finish();
        EXPECT_EQ(handovers, 0);
        EXPECT_TRUE(controller->dictationBlocked());
        EXPECT_FALSE(controller->isActive());
        if (closeDuringExit) {
            controller->loadedWindow()->close();
            EXPECT_EQ(handovers, 1);
        }
        drainMainLoop();
        EXPECT_EQ(handovers, 1);
        EXPECT_FALSE(controller->dictationBlocked());
        EXPECT_FALSE(controller->loadedWindow()->isVisible());
    }
}

TEST_F(OnboardingWindowControllerTest, CloseUnblocksRestoresThePillAndResumesAtTheSameStep)
{
    pillVisible = false;
    pillRestHidden = true;
    launch();
    OnboardingModel* model = controller->model();
    model->setStep(OnboardingStep::vocabulary);

    controller->loadedWindow()->close();

    EXPECT_FALSE(controller->isActive());
    EXPECT_FALSE(controller->dictationBlocked());
    EXPECT_TRUE(controller->setupIncomplete());
    EXPECT_FALSE(defaults.contains(OnboardingWindowController::completedKey));
    EXPECT_EQ(handovers, 0);
    EXPECT_EQ(pillCalls, (std::vector<std::string> { "rest hidden", "interactivity", "hide" }));

    pillCalls.clear();
    controller->resumeOrPresent();
    EXPECT_EQ(controller->model(), model);
    EXPECT_EQ(model->step(), OnboardingStep::vocabulary);
    EXPECT_TRUE(controller->isActive());
    EXPECT_TRUE(controller->dictationBlocked());
    EXPECT_TRUE(controller->loadedWindow()->isVisible());
    EXPECT_EQ(pillCalls, std::vector<std::string> { "hide" });
}

TEST_F(OnboardingWindowControllerTest, CompletingAResumedFlowHandsOverAgain)
{
    launch();
    controller->finish();
    ASSERT_EQ(handovers, 1);

    controller->resumeOrPresent();
    ASSERT_TRUE(controller->isActive());
    controller->finish();

    EXPECT_EQ(handovers, 2);
}

TEST_F(OnboardingWindowControllerTest, ResumeOnTheModelsStepLoadsTheManifest)
{
    launch();
    controller->loadedWindow()->close();
    const auto before = callCount("fetchManifest");

    controller->resumeOrPresent();
    drainMainLoop();

    EXPECT_EQ(callCount("fetchManifest"), before + 1);
}

struct PreviewStepCase {
    std::optional<std::string> stored;
    OnboardingStep opened;
};

TEST_F(OnboardingWindowControllerTest, PreviewOpensAtTheStoredStepAndNeverRecords)
{
    const std::vector<PreviewStepCase> cases {
        { "notices", OnboardingStep::permissions },
        { "permissions", OnboardingStep::permissions },
        { "tips", OnboardingStep::tips },
        { "replacements", OnboardingStep::replacements },
        { "tryIt", OnboardingStep::models },
        { std::nullopt, OnboardingStep::models },
    };
    build.TSFastBuild = true;
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.stored.value_or("(none)"));
        controller.reset();
        defaults.removeAll();
        script.pillChoices.clear();
        handovers = 0;
        defaults.set(OnboardingWindowController::previewOnceKey, true);
        if (entry.stored) {
            defaults.set(OnboardingWindowController::previewStepKey, *entry.stored);
        }

        ASSERT_TRUE(launch().isTransientTestPresentation());
        EXPECT_EQ(controller->model()->step(), entry.opened);
        EXPECT_FALSE(defaults.contains(OnboardingWindowController::previewOnceKey));
        EXPECT_FALSE(defaults.contains(OnboardingWindowController::previewStepKey));

        controller->finish();
        EXPECT_FALSE(defaults.contains(OnboardingWindowController::completedKey));
        EXPECT_TRUE(controller->setupIncomplete());
        EXPECT_TRUE(script.pillChoices.empty());
        EXPECT_EQ(handovers, 1);
    }
}

TEST_F(OnboardingWindowControllerTest, PreviewNeedsTheReviewBuild)
{
    defaults.set(OnboardingWindowController::previewOnceKey, true);
    defaults.set(OnboardingWindowController::completedKey, true);

    EXPECT_FALSE(make().showIfNeeded(script.engine(), [] {}));
    EXPECT_TRUE(defaults.contains(OnboardingWindowController::previewOnceKey));
}

TEST_F(OnboardingWindowControllerTest, MenuWithoutAnEngineLogsAndShowsTheToast)
{
    make().resumeOrPresent();

    EXPECT_FALSE(controller->isActive());
    EXPECT_EQ(controller->loadedWindow(), nullptr);
    EXPECT_EQ(toasts, std::vector<std::string> { "Couldn’t open setup — quit and reopen Tessary" });
    EXPECT_EQ(
        log->count("setup recovery requested with no retained engine — cannot present", LogLevel::error), 1u);
}

TEST_F(OnboardingWindowControllerTest, DictationKeyDrivesOneTakeOnlyWithTheSetupWindowFocused)
{
    launch();
    bringModelsUpOnTryIt();
    QWidget other;
    other.resize(200, 200);
    activate(other);

    EXPECT_FALSE(controller->routesTryItHotkey());
    controller->hotkeyStart();
    EXPECT_EQ(callCount("startTryRecording"), 0u);
    EXPECT_FALSE(controller->hotkeyFinish());

    activate(*controller->loadedWindow());
    EXPECT_TRUE(controller->routesTryItHotkey());
    controller->hotkeyStart();
    controller->hotkeyStart();
    EXPECT_EQ(callCount("startTryRecording"), 1u);
    EXPECT_TRUE(controller->tryItHotkeyRecording());

    // The release ends the take even after the focus moved on.
    activate(other);
    EXPECT_TRUE(controller->hotkeyFinish());
    EXPECT_EQ(callCount("stopTryRecording"), 1u);
    EXPECT_FALSE(controller->hotkeyFinish());
}

TEST_F(OnboardingWindowControllerTest, TheServersKeyboardFocusOnTheSetupWindowRoutesTheKeyWhateverQtThinks)
{
    launch();
    bringModelsUpOnTryIt();
    QWidget other;
    other.resize(200, 200);
    activate(other);
    const auto setupWindow = static_cast<std::uint32_t>(controller->loadedWindow()->winId());

    activation.keyboardFocus = static_cast<std::uint32_t>(other.winId());
    EXPECT_FALSE(controller->routesTryItHotkey()) << "another window has the keyboard";
    activation.keyboardFocus = setupWindow;
    EXPECT_TRUE(controller->routesTryItHotkey());
    controller->hotkeyStart();
    EXPECT_EQ(callCount("startTryRecording"), 1u);
    EXPECT_TRUE(controller->hotkeyFinish());

    controller->model()->setStep(OnboardingStep::tips);
    EXPECT_FALSE(controller->routesTryItHotkey()) << "only the try-it step takes the key";
}

TEST_F(OnboardingWindowControllerTest, HotkeyIsNotRoutedOffTheTryItStep)
{
    launch();
    activate(*controller->loadedWindow());
    EXPECT_FALSE(controller->routesTryItHotkey());
    controller->model()->setStep(OnboardingStep::tryIt);
    EXPECT_TRUE(controller->routesTryItHotkey());
    controller->loadedWindow()->close();
    EXPECT_FALSE(controller->routesTryItHotkey());
}

TEST_F(OnboardingWindowControllerTest, PresentResetsTheSizeAndResumeKeepsSizeAndPlace)
{
    launch();
    OnboardingWindow& window = *controller->loadedWindow();
    EXPECT_EQ(window.size(), OnboardingWindowController::windowSize);
    EXPECT_EQ(window.minimumSize(), OnboardingWindowController::windowSize);
    window.resize(800, 700);
    window.move(12, 34);
    window.close();

    controller->resumeOrPresent();
    EXPECT_EQ(window.size(), QSize(800, 700));
    EXPECT_EQ(window.pos(), QPoint(12, 34));
    window.close();

    ASSERT_TRUE(controller->showIfNeeded(script.engine(), [] {}));
    EXPECT_EQ(window.size(), OnboardingWindowController::windowSize);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(window.pos(),
        QPoint(area.x() + (area.width() - 640) / 2, area.y() + std::max(0, (area.height() - 600) / 2)));
}

} // namespace
} // namespace tessary
