#include "Dictation/HotkeyStatusNotification.h"
#include "Dictation/KeyCodes.h"
#include "Foundation/Logger.h"
#include "Pill/PillController.h"
#include "Pill/PillControllerHarness.h"
#include "Platform/Hotkeys/FakeInputTrustProbe.h"
#include "Platform/Hotkeys/FakeKeyEventSource.h"
#include "Platform/Hotkeys/FakeKeyboardLayoutSource.h"
#include "Platform/Hotkeys/FakeLockKeySuppressor.h"
#include "Platform/Workspace/FakeWindowActivation.h"
#include "Shell/LaunchWiring.h"

#include <QObject>
#include <QWidget>
#include <gmock/gmock.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tessary {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The setup window as a test sets it, counting the dictation-key hooks.
struct SetupDouble {
    LaunchWiring::SetupWindow window()
    {
        return { [this] { return active; }, [this] { return blocked; }, [this] { return routesTryIt; },
            [this] { ++starts; },
            [this] {
                ++finishAsks;
                const bool ended = testTakeRunning;
                testTakeRunning = false;
                return ended;
            },
            [this] { ++optionReleases; } };
    }

    bool active = false;
    bool blocked = false;
    bool routesTryIt = false;
    bool testTakeRunning = false;
    int starts = 0;
    int finishAsks = 0;
    int optionReleases = 0;
};

class LaunchWiringTest : public PillControllerHarness {
protected:
    LaunchWiringTest() { LaunchWiring::installHotkeyCallbacks(hotkeys, context()); }

    LaunchWiring::Context context()
    {
        LaunchWiring::MainWindow main { [this] { return mainWindow.get(); }, [this] { ++opens; },
            &activation };
        return { &state, pill.get(), setup.window(), main, [this]() -> Async<void> {
                    ++notificationAsks;
                    co_return;
                } };
    }

    void blockForSetup()
    {
        setup.active = true;
        setup.blocked = true;
    }

    platform::FakeKeyEventSource keys;
    platform::FakeLockKeySuppressor suppressor;
    platform::FakeKeyboardLayoutSource layout;
    platform::FakeInputTrustProbe trust;
    KeyCaptureGate captures { clock };
    HotkeyManager hotkeys { { keys, suppressor, layout, trust, captures } };
    SetupDouble setup;
    platform::FakeWindowActivation activation;
    std::unique_ptr<QWidget> mainWindow;
    int opens = 0;
    int notificationAsks = 0;
    ScopedLogCapture log;
};

TEST_F(LaunchWiringTest, TheTryItStepTakesTheDictationKeyAndItsRelease)
{
    blockForSetup();
    setup.routesTryIt = true;
    hotkeys.onStart();
    EXPECT_EQ(setup.starts, 1);
    setup.testTakeRunning = true;
    // The release ends the test take even once the window is no longer key.
    setup.routesTryIt = false;
    hotkeys.onFinish();
    EXPECT_EQ(setup.finishAsks, 1);
    EXPECT_FALSE(setup.testTakeRunning);
    EXPECT_THAT(commands, IsEmpty());
    EXPECT_FALSE(log->contains("refused"));
}

TEST_F(LaunchWiringTest, OtherSetupStepsRefuseTheKeysWithTheirLinesAndSayWhyOnThePill)
{
    blockForSetup();
    int shown = 0;
    QObject::connect(pill.get(), &PillController::setupRefusalShown, [&shown] { ++shown; });
    hotkeys.onStart();
    EXPECT_EQ(pill->notice(), "finish setup first");
    EXPECT_EQ(shown, 1);
    hotkeys.onFinish();
    hotkeys.onLock();
    hotkeys.onCancel();
    EXPECT_EQ(setup.starts, 0);
    EXPECT_THAT(log->messages(),
        ElementsAre(LaunchWiring::startRefused, LaunchWiring::finishRefused, LaunchWiring::lockRefused,
            LaunchWiring::cancelRefused));
    for (const auto& record : log->records()) {
        EXPECT_EQ(record.level, LogLevel::error);
        EXPECT_EQ(record.category, "dictation");
    }
    EXPECT_THAT(commands, IsEmpty());
    EXPECT_THAT(stateChanges, IsEmpty());
    EXPECT_EQ(shown, 1) << "only the start key shows the refusal";
}

TEST_F(LaunchWiringTest, WithoutSetupTheKeysDriveThePill)
{
    hotkeys.onStart();
    hotkeys.onLock();
    hotkeys.onFinish();
    EXPECT_THAT(commands, ElementsAre("startDictation", "lockDictation", "finishDictation"));
    EXPECT_EQ(pill->state(), PillState::stt);
    hotkeys.onCancel();
    EXPECT_EQ(commands.back(), "cancelDictation");
    EXPECT_THAT(log->messages(), IsEmpty());
}

TEST_F(LaunchWiringTest, TheSelectionChordWhileSetupBlocksIsNotTakenAndLogsNothing)
{
    hasSelection = true;
    blockForSetup();
    EXPECT_FALSE(hotkeys.onPolishSelection());
    EXPECT_THAT(commands, IsEmpty());
    EXPECT_THAT(log->messages(), IsEmpty());
}

TEST_F(LaunchWiringTest, TheSelectionChordsReleaseReachesTheSetupWindow)
{
    ASSERT_TRUE(hotkeys.onSelectionOptionReleased);
    hotkeys.onSelectionOptionReleased();
    EXPECT_EQ(setup.optionReleases, 1);
    blockForSetup();
    hotkeys.onSelectionOptionReleased();
    EXPECT_EQ(setup.optionReleases, 2) << "also while setup blocks dictation";
}

TEST_F(LaunchWiringTest, AStartedSelectionPolishLeavesTheEscapeWindowOpen)
{
    hotkeys.install();
    int cancels = 0;
    auto cancel = hotkeys.onCancel;
    hotkeys.onCancel = [&] {
        ++cancels;
        cancel();
    };
    const platform::KeyEvent escape { platform::KeyEvent::Kind::keyDown, KeyCodes::escape, {} };

    hasSelection = true;
    polishStarts = false;
    EXPECT_FALSE(hotkeys.onPolishSelection());
    keys.send(escape);
    EXPECT_EQ(cancels, 0) << "a refused polish opens no window";

    polishStarts = true;
    EXPECT_TRUE(hotkeys.onPolishSelection());
    EXPECT_EQ(pill->state(), PillState::micro);
    keys.send(escape);
    EXPECT_EQ(cancels, 1);
}

struct RideCase {
    PillState mode;
    bool ride;
    bool live;
};

TEST_F(LaunchWiringTest, ExternalRideAndLiveTakeFollowThePillsMode)
{
    const std::vector<RideCase> cases {
        { PillState::micro, false, false },
        { PillState::prompt, false, false },
        { PillState::rec, true, true },
        { PillState::lock, true, true },
        { PillState::stt, true, false },
        { PillState::polish, true, false },
        { PillState::paste, true, false },
        { PillState::cancel, false, false },
    };
    const auto menu = LaunchWiring::menuCallbacks(context(), {});
    for (const auto& entry : cases) {
        SCOPED_TRACE(std::string(rawValue(entry.mode)));
        pill = makePill(BuildInfo {});
        LaunchWiring::installHotkeyCallbacks(hotkeys, context());
        enter(entry.mode);
        EXPECT_EQ(hotkeys.externalRideActive(), entry.ride);
        EXPECT_EQ(LaunchWiring::menuCallbacks(context(), {}).isTakeLive(), entry.live);
    }
    pill.reset();
    testing::drainMainLoop();
    EXPECT_FALSE(hotkeys.externalRideActive()) << "the pill is gone";
    EXPECT_FALSE(menu.isTakeLive());
}

TEST_F(LaunchWiringTest, ACopyOfferCountsAsARideEvenAtRest)
{
    pill->applyStage(DictationStage::copyOffer("hello", "No paste area selected"));
    ASSERT_TRUE(pill->copyOfferText());
    EXPECT_EQ(pill->state(), PillState::micro);
    EXPECT_TRUE(hotkeys.externalRideActive());
}

TEST_F(LaunchWiringTest, TheLockUnavailableToastNamesTheDesktopsSettings)
{
    hotkeys.onLockSuppressionUnavailable();
    EXPECT_EQ(state.toast(), LaunchWiring::lockUnavailableToast);
}

TEST_F(LaunchWiringTest, TheStatusIsPostedOnEveryChangeAlsoWithTheStateGone)
{
    int posts = 0;
    auto counting = QObject::connect(
        &HotkeyStatusNotification::shared(), &HotkeyStatusNotification::posted, [&] { ++posts; });
    auto gone = std::make_unique<AppState>(
        settings, clock, pasteboard, storeFiles.files(), storeFiles.dataFolder());
    LaunchWiring::Context withState = context();
    withState.state = gone.get();
    LaunchWiring::installStatusChange(hotkeys, withState);

    hotkeys.onStatusChange(HotkeyManager::Status::needsPermission);
    EXPECT_TRUE(gone->hotkeysPaused());
    hotkeys.onStatusChange(HotkeyManager::Status::active);
    EXPECT_FALSE(gone->hotkeysPaused());
    hotkeys.onStatusChange(HotkeyManager::Status::inactive);
    EXPECT_TRUE(gone->hotkeysPaused());
    gone.reset();
    hotkeys.onStatusChange(HotkeyManager::Status::active);
    EXPECT_EQ(posts, 4);
    QObject::disconnect(counting);
}

TEST_F(LaunchWiringTest, TheMenuOpensItsPagesAndToastsTheStyle)
{
    mainWindow = std::make_unique<QWidget>();
    state.setShowDockIcon(false);
    auto menu = LaunchWiring::menuCallbacks(context(), {});
    const std::vector<std::pair<std::function<void()>, Pane>> pages {
        { menu.onOpenApp, Pane::home },
        { menu.onOpenSettings, Pane::advanced },
        { menu.onOpenUpdates, Pane::updates },
    };
    for (const auto& [open, page] : pages) {
        state.setPane(Pane::history);
        open();
        EXPECT_EQ(state.pane(), page);
    }
    const auto id = std::uint32_t(mainWindow->winId());
    EXPECT_EQ(activation.activated, std::vector<std::uint32_t>(3, id));
    EXPECT_FALSE(activation.shownInTaskbar.at(id));
    EXPECT_TRUE(mainWindow->isVisible());
    EXPECT_EQ(opens, 0);

    menu.onSelectStyle(WritingStyle::formal);
    EXPECT_EQ(state.activeStyleOverride(), WritingStyle::formal);
    EXPECT_EQ(state.toast(), "Writing style: Formal");
    menu.onSelectStyle(std::nullopt);
    EXPECT_EQ(state.activeStyleOverride(), std::nullopt);
    EXPECT_EQ(state.toast(), "Writing style: Automatic");
}

TEST_F(LaunchWiringTest, OpeningTheAppDuringSetupOnlyChangesThePage)
{
    mainWindow = std::make_unique<QWidget>();
    blockForSetup();
    LaunchWiring::menuCallbacks(context(), {}).onOpenApp();
    EXPECT_EQ(state.pane(), Pane::home);
    EXPECT_THAT(activation.activated, IsEmpty());
    EXPECT_FALSE(mainWindow->isVisible());
    EXPECT_EQ(opens, 0);
}

TEST_F(LaunchWiringTest, WithoutAMainWindowTheOpenerMakesIt)
{
    LaunchWiring::menuCallbacks(context(), {}).onOpenSettings();
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(state.pane(), Pane::advanced);
}

TEST_F(LaunchWiringTest, FinishingSetupBringsTheWindowUpAndAsksForNotificationsOnce)
{
    mainWindow = std::make_unique<QWidget>();
    auto finished = LaunchWiring::setupFinished(context());
    setup.active = true;
    finished();
    settle();
    EXPECT_FALSE(mainWindow->isVisible()) << "setup is still up";
    EXPECT_EQ(notificationAsks, 1);

    setup.active = false;
    state.setPane(Pane::history);
    finished();
    settle();
    EXPECT_TRUE(mainWindow->isVisible());
    EXPECT_EQ(state.pane(), Pane::history) << "no page is set";
    EXPECT_EQ(notificationAsks, 2);
}

} // namespace
} // namespace tessary
