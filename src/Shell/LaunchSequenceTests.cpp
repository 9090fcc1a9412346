#include "Audio/SoundCues.h"
#include "Pill/FakeAnnouncer.h"
#include "Pill/PillController.h"
#include "Platform/Hotkeys/InputTrustProbe.h"
#include "Platform/Notifications/FakeNotificationCenter.h"
#include "Platform/Session/FakeSystemSession.h"
#include "Platform/Sound/FakeCuePlayer.h"
#include "Platform/Tray/FakeTrayIcon.h"
#include "Platform/Workspace/FakeWindowActivation.h"
#include "Polish/PolishService.h"
#include "Shell/AppDelegate.h"
#include "Shell/DiagnosticsSnapshotSource.h"
#include "Shell/LaunchSequence.h"
#include "Shell/MenuBarController.h"
#include "Shell/ServicesTestWorld.h"

#include <QWidget>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tessary {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Order = std::vector<std::string>;

struct WarmUpCase {
    const char* name;
    bool polish;
    bool selection;
    WritingStyle style;
    Order order;
};

TEST(LaunchSequencePlanTest, PolishWarmUpOrder)
{
    const std::vector<WarmUpCase> cases {
        { "casual first", true, true, WritingStyle::casual,
            { "casual", "general", "formal", "selectionPolish" } },
        { "general first", true, false, WritingStyle::general,
            { "general", "casual", "formal", "selectionPolish" } },
        { "formal first", true, true, WritingStyle::formal,
            { "formal", "general", "casual", "selectionPolish" } },
        { "selection only", false, true, WritingStyle::formal, { "selectionPolish" } },
        { "both off", false, false, WritingStyle::casual, {} },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(LaunchSequence::polishWarmUpOrder(entry.polish, entry.selection, entry.style), entry.order);
    }
}

TEST(LaunchSequencePlanTest, SpeechMigrationRunsOnlyWhenEveryConditionHolds)
{
    const LaunchSequence::SpeechMigrationFacts due { .reviewModelRoot = false,
        .completedOnboarding = true,
        .workerEngine = true,
        .installed = false,
        .migrated = false };
    EXPECT_TRUE(LaunchSequence::runsSpeechMigration(due));
    struct Case {
        const char* name;
        LaunchSequence::SpeechMigrationFacts facts;
    };
    const std::vector<Case> blocked {
        { "review build",
            [&] {
                auto facts = due;
                facts.reviewModelRoot = true;
                return facts;
            }() },
        { "setup not done",
            [&] {
                auto facts = due;
                facts.completedOnboarding = false;
                return facts;
            }() },
        { "older engine",
            [&] {
                auto facts = due;
                facts.workerEngine = false;
                return facts;
            }() },
        { "model installed",
            [&] {
                auto facts = due;
                facts.installed = true;
                return facts;
            }() },
        { "already migrated",
            [&] {
                auto facts = due;
                facts.migrated = true;
                return facts;
            }() },
    };
    for (const auto& entry : blocked) {
        SCOPED_TRACE(entry.name);
        EXPECT_FALSE(LaunchSequence::runsSpeechMigration(entry.facts));
    }
}

TEST(LaunchSequencePlanTest, ACleanupTierCountsOnlyWhenDeployed)
{
    const auto build = BuildInfo::compiled();
    EXPECT_TRUE(LaunchSequence::lacksCleanupTier(std::nullopt, build));
    TierManifest listedOnly;
    listedOnly.tiers["qwen4b"] = {};
    testing::TemporaryFolder home("tessary-tier");
    testing::PinnedHomes homes(home);
    EXPECT_TRUE(LaunchSequence::lacksCleanupTier(listedOnly, build)) << "listed without its files";
}

// Trusts the process and notes, each time the hotkey manager asks while arming, which callbacks were set.
class ObservingTrustProbe final : public platform::InputTrustProbe {
public:
    bool isTrusted() override
    {
        if (manager) {
            asks.push_back(std::string("armed with onStart ") + (manager->onStart ? "set" : "unset"));
        }
        return trusted;
    }

    bool trusted = true;
    HotkeyManager* manager = nullptr;
    std::vector<std::string> asks;
};

// The launch over the service graph of Fakes, with a real pill controller and tray controller.
class LaunchSequenceTest : public ::testing::Test {
protected:
    LaunchSequenceTest()
    {
        auto environment = world.environment();
        environment.makeHotkeys = [this] {
            auto made = std::make_unique<HotkeyManager>(
                HotkeyManager::Platform { world.keys, world.suppressor, world.layout, trust });
            trust.manager = made.get();
            return made;
        };
        world.graph = std::make_unique<SystemServices>(std::move(environment));
        for (const auto& name :
            { SoundCues::recordStart, SoundCues::recordStop, SoundCues::insertRecovery }) {
            player.addFile(SoundCues::resourcePath(name));
        }
    }

    ~LaunchSequenceTest() override
    {
        delegate.reset();
        pill.reset();
        testing::drainMainLoop();
    }

    LaunchSequence::Parts parts()
    {
        LaunchSequence::Parts made { *world.state, *world.graph, world.settings, notifications, *pill };
        made.cues = &cues;
        made.setup = { [this] { return setupShown; }, [this] { return setupShown; }, [] { return false; },
            [] {}, [] { return false; } };
        made.mainWindow = { [] { return nullptr; }, [this] { ++windowOpens; }, nullptr };
        made.session = &session;
        made.menuBar = &menu;
        made.registerDiagnosticProbes = [this] {
            auto& hotkeys = world.graph->hotkeys();
            events.push_back(
                std::string("probes: keys ") + (hotkeys.isInstalled() ? "installed" : "not installed"));
        };
        made.showFirstRun = [this](std::function<void()> onFinish) {
            events.push_back(
                std::string("first run: tray ") + (tray.installed() ? "installed" : "not installed"));
            handover = std::move(onFinish);
            return setupShown;
        };
        made.orderOutForSetup = [this] { events.push_back("order out"); };
        return made;
    }

    void launch()
    {
        delegate->applicationDidFinishLaunching(parts());
        testing::drainMainLoop();
    }

    testing::ServicesTestWorld world;
    platform::FakeNotificationCenter notifications;
    platform::FakeCuePlayer player;
    SoundCues cues { player, *world.state };
    FakeAnnouncer announcer;
    std::unique_ptr<PillController> pill = std::make_unique<PillController>(PillController::Services {
        world.clock, cues, world.pasteboard, announcer, world.onboarding, world.settings, world.build });
    platform::FakeSystemSession session;
    ObservingTrustProbe trust;
    DiagnosticsSnapshotSource snapshots { *world.state, world.onboarding, [] { return std::nullopt; },
        "1.0" };
    platform::FakeTrayIcon tray;
    MenuBarController menu { *world.state, world.onboarding, snapshots, tray, world.clock,
        { [] { return QIcon(); }, [](const std::string&) { return QIcon(); } } };
    std::unique_ptr<AppDelegate> delegate = std::make_unique<AppDelegate>(*world.state);
    bool setupShown = false;
    int windowOpens = 0;
    std::function<void()> handover;
    std::vector<std::string> events;
};

TEST_F(LaunchSequenceTest, KeysAreWiredBeforeTheBootstrapAndTheTrayBeforeTheFirstRunDecision)
{
    launch();
    ASSERT_FALSE(trust.asks.empty());
    EXPECT_EQ(trust.asks.front(), "armed with onStart set");
    EXPECT_THAT(events, ElementsAre("probes: keys installed", "first run: tray installed"));
    EXPECT_EQ(delegate->services(), world.graph.get());
    EXPECT_EQ(delegate->menuBar(), &menu);
    EXPECT_EQ(delegate->pill(), pill.get());
    EXPECT_TRUE(delegate->hasLifecycleObservers());
}

TEST_F(LaunchSequenceTest, ThePillGetsTheLiveTableAndTheCoordinatorsStages)
{
    world.state->setPillRestHidden(true);
    launch();
    EXPECT_TRUE(pill->restHidden());
    world.graph->dictation().onStage(DictationStage::copyOffer("kept text", "No paste area selected"));
    EXPECT_EQ(pill->copyOfferText(), "kept text");
    EXPECT_TRUE(world.graph->hotkeys().externalRideActive());
}

TEST_F(LaunchSequenceTest, ABadSelectionChordBindsTheDefaultAndKeepsTheStoredValue)
{
    world.state->setSelectionPolishKey("hyper+opt");
    world.state->setLockKeyEnabled(false);
    launch();
    EXPECT_EQ(world.graph->hotkeys().selectionPolishKey(), "left-opt");
    EXPECT_EQ(world.state->selectionPolishKey(), "hyper+opt");
    EXPECT_FALSE(world.graph->hotkeys().lockEnabled);
}

TEST_F(LaunchSequenceTest, TheWarmUpOrderReachesThePolishService)
{
    world.state->setPolishEnabled(true);
    world.state->setDefaultStyle(WritingStyle::casual);
    launch();
    EXPECT_THAT(world.graph->polish()->backgroundModeOrder(),
        ElementsAre("casual", "general", "formal", "selectionPolish"));
}

TEST_F(LaunchSequenceTest, WithBothPolishSwitchesOffNothingIsScheduled)
{
    world.state->setPolishEnabled(false);
    world.state->setSelectionPolishEnabled(false);
    launch();
    EXPECT_THAT(world.graph->polish()->backgroundModeOrder(), IsEmpty());
    EXPECT_FALSE(world.graph->polish()->hasBackgroundWarmTask());
}

TEST_F(LaunchSequenceTest, WithoutAStoredLoginChoiceTheEntryIsOffAndTheDesktopNotAsked)
{
    world.autostart->registerApplication();
    delegate->applicationDidFinishLaunching(parts());
    EXPECT_TRUE(world.state->isChangingLoginItem());
    testing::pumpUntil([this] { return !world.state->isChangingLoginItem(); });
    EXPECT_FALSE(world.state->launchAtLogin()) << "the registered entry was not read";
    EXPECT_EQ(world.settings.boolean(LaunchSequence::launchAtLoginKey), false);
}

TEST_F(LaunchSequenceTest, AStoredLoginChoiceFollowsTheAutostartEntry)
{
    world.autostart->registerApplication();
    world.settings.set(LaunchSequence::launchAtLoginKey, false);
    delegate->applicationDidFinishLaunching(parts());
    testing::pumpUntil([this] { return !world.state->isChangingLoginItem(); });
    EXPECT_TRUE(world.state->launchAtLogin());
}

TEST_F(LaunchSequenceTest, NoCleanupTierOpensTheModelsPageWithItsToast)
{
    launch();
    EXPECT_EQ(world.state->pane(), Pane::models);
    EXPECT_EQ(world.state->toast(), LaunchSequence::noCleanupTierToast);
    EXPECT_THAT(events, ::testing::Not(::testing::Contains("order out")));
}

TEST_F(LaunchSequenceTest, WithSetupShownTheWindowsGoAndNoToastIsShown)
{
    setupShown = true;
    launch();
    EXPECT_EQ(events.back(), "order out");
    EXPECT_EQ(world.state->pane(), Pane::home);
    EXPECT_EQ(world.state->toast(), std::nullopt);

    ASSERT_TRUE(handover);
    setupShown = false;
    handover();
    testing::drainMainLoop();
    EXPECT_EQ(windowOpens, 1) << "the hand-over brings the main window up";
}

TEST_F(LaunchSequenceTest, TheKeyListenersFollowThePermissionSignalsAndThePausedFlag)
{
    // Armed without trust during the bootstrap, before the status callback exists.
    trust.trusted = false;
    launch();
    auto& hotkeys = world.graph->hotkeys();
    EXPECT_EQ(hotkeys.status(), HotkeyManager::Status::needsPermission);
    EXPECT_TRUE(world.state->hotkeysPaused());

    trust.trusted = true;
    Q_EMIT world.permissions.missingPermissionsChanged();
    EXPECT_EQ(hotkeys.status(), HotkeyManager::Status::active);
    EXPECT_FALSE(world.state->hotkeysPaused());

    trust.trusted = false;
    Q_EMIT world.permissions.heartbeat();
    EXPECT_EQ(hotkeys.status(), HotkeyManager::Status::needsPermission);
    EXPECT_TRUE(world.state->hotkeysPaused());

    delegate.reset();
    trust.trusted = true;
    Q_EMIT world.permissions.heartbeat();
    EXPECT_EQ(hotkeys.status(), HotkeyManager::Status::needsPermission)
        << "the subscriptions end with the delegate";
}

TEST_F(LaunchSequenceTest, AClickedNotificationOpensTheUpdatesPage)
{
    launch();
    world.state->setPane(Pane::history);
    platform::NotificationContent content;
    content.identifier = "notice-1";
    testing::runOnMain([&]() -> Async<void> { co_await notifications.post(content); });
    notifications.activate("notice-1");
    EXPECT_EQ(world.state->pane(), Pane::updates);
}

TEST_F(LaunchSequenceTest, TheTaskbarEntryFollowsTheSetting)
{
    QWidget window;
    platform::FakeWindowActivation activation;
    world.state->setShowDockIcon(false);
    auto made = parts();
    made.mainWindow = { [&] { return &window; }, [] {}, &activation };
    delegate->applicationDidFinishLaunching(std::move(made));
    EXPECT_EQ(activation.shownInTaskbar,
        (std::map<std::uint32_t, bool> { { std::uint32_t(window.winId()), false } }));
    EXPECT_THAT(activation.activated, IsEmpty()) << "the launch does not bring the window forward";
}

TEST_F(LaunchSequenceTest, TheLaunchRunsOnce)
{
    launch();
    events.clear();
    launch();
    EXPECT_THAT(events, IsEmpty());
}

} // namespace
} // namespace tessary
