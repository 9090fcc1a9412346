#include "App/DesktopPermissionRecords.h"
#include "App/FakePermissionRecords.h"
#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Shell/FakePermissionControl.h"
#include "Shell/PermissionRepair.h"
#include "Shell/SetupBlockerRows.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>

#include <set>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using DictationDiagnostics::Blocker;

struct RepairWorld {
    explicit RepairWorld(PermissionRecords& chosenRecords)
        : repair(defaults, clock, permissions, chosenRecords, hooks())
    {
    }
    RepairWorld()
        : RepairWorld(records)
    {
    }

    PermissionRepair::Hooks hooks()
    {
        return { .showToast = [this](std::string text) { toasts.push_back(std::move(text)); },
            .isTakeLive = [this] { return takeLive; },
            .refreshHotkeys = [this] { return hotkeyStatus; },
            .statusChanged = [this] { ++statusRefreshes; } };
    }

    MemorySettingsStore defaults;
    ManualClock clock;
    FakePermissionControl permissions;
    FakePermissionRecords records;
    std::vector<std::string> toasts;
    bool takeLive = false;
    HotkeyManager::Status hotkeyStatus = HotkeyManager::Status::active;
    int statusRefreshes = 0;
    PermissionRepair repair;
};

TEST(PermissionRepairOffer, FollowsTheTwentySecondRule)
{
    struct Case {
        const char* name;
        std::optional<Clock::Duration> sinceFix;
        bool stillMissing;
        bool offered;
    };
    const Case cases[] = {
        { "never fixed", std::nullopt, true, false },
        { "fixed 15 s ago", 15s, true, false },
        { "fixed exactly 20 s ago", 20s, true, false },
        { "fixed 21 s ago", 21s, true, true },
        { "granted meanwhile", 21s, false, false },
    };
    for (const auto& c : cases) {
        for (const auto permission : { Permission::microphone, Permission::accessibility }) {
            RepairWorld world;
            world.defaults.set(PermissionRepair::accessibilityPromptedKey, true);
            if (c.stillMissing) {
                world.permissions.missing.insert(permission);
            }
            if (c.sinceFix) {
                permission == Permission::microphone ? world.repair.fixMicrophone()
                                                     : world.repair.fixAccessibility();
                world.clock.advance(*c.sinceFix);
            }
            EXPECT_EQ(world.repair.offersRepair(permission), c.offered) << c.name;
        }
    }
}

TEST(PermissionRepairOffer, NeverOnTheDesktopWhoseRecordsCannotBeReset)
{
    DesktopPermissionRecords desktop;
    RepairWorld world(desktop);
    world.permissions.missing = { Permission::microphone };
    world.repair.fixMicrophone();
    world.clock.advance(60s);
    EXPECT_FALSE(world.repair.offersRepair(Permission::microphone));
}

TEST(PermissionRepairOffer, AStoredClickSurvivesARestart)
{
    RepairWorld world;
    world.permissions.missing = { Permission::accessibility };
    const auto past = world.clock.wallNow() - 30s;
    world.defaults.set(PermissionRepair::accessibilityFixKey,
        std::chrono::duration<double>(past.time_since_epoch()).count());
    EXPECT_TRUE(world.repair.offersRepair(Permission::accessibility));
    world.defaults.set(PermissionRepair::accessibilityFixKey, 0.0);
    EXPECT_FALSE(world.repair.offersRepair(Permission::accessibility));
}

TEST(PermissionRepairFix, MicrophoneAsksOnlyWhileUndetermined)
{
    RepairWorld world;
    world.permissions.undetermined = true;
    world.repair.fixMicrophone();
    EXPECT_EQ(world.permissions.requests, std::vector { Permission::microphone });
    EXPECT_TRUE(world.permissions.settingsOpened.empty());

    world.permissions.undetermined = false;
    world.repair.fixMicrophone();
    EXPECT_EQ(world.permissions.settingsOpened, std::vector { Permission::microphone });
    EXPECT_GT(world.defaults.real(PermissionRepair::microphoneFixKey).value_or(0), 0);
}

TEST(PermissionRepairFix, FirstAccessibilityFixPromptsThenOpensSettingsOnlyIfStillUntrusted)
{
    for (const bool trustedMeanwhile : { false, true }) {
        RepairWorld world;
        world.repair.fixAccessibility();
        EXPECT_EQ(world.permissions.requests, std::vector { Permission::accessibility });
        EXPECT_EQ(world.defaults.boolean(PermissionRepair::accessibilityPromptedKey), true);
        testing::pumpUntil([&] { return world.clock.sleeperCount() == 1; });
        world.permissions.trusted = trustedMeanwhile;
        world.clock.advance(700ms);
        testing::drainMainLoop();
        EXPECT_TRUE(world.permissions.settingsOpened.empty());
        world.clock.advance(100ms);
        testing::drainMainLoop();
        EXPECT_EQ(world.permissions.settingsOpened.size(), trustedMeanwhile ? 0u : 1u);
    }
}

TEST(PermissionRepairFix, LaterAccessibilityFixesOpenSettingsDirectly)
{
    RepairWorld world;
    world.defaults.set(PermissionRepair::accessibilityPromptedKey, true);
    world.repair.fixAccessibility();
    EXPECT_TRUE(world.permissions.requests.empty());
    EXPECT_EQ(world.permissions.settingsOpened, std::vector { Permission::accessibility });
    EXPECT_EQ(world.clock.sleeperCount(), 0u);
}

TEST(PermissionRepairAction, IsRefusedDuringATake)
{
    RepairWorld world;
    world.takeLive = true;
    world.repair.repair(Permission::microphone);
    EXPECT_TRUE(world.records.resets.empty());
    EXPECT_EQ(world.toasts, std::vector<std::string> { "Finish the current dictation first" });
    EXPECT_EQ(world.permissions.refreshes, 0);
}

TEST(PermissionRepairAction, ClearsTheRecordAndAsksAgain)
{
    RepairWorld world;
    world.repair.repair(Permission::microphone);
    EXPECT_EQ(world.records.resets, std::vector { Permission::microphone });
    EXPECT_EQ(world.permissions.requests, std::vector { Permission::microphone });
    EXPECT_EQ(world.permissions.refreshes, 1);
    EXPECT_EQ(world.statusRefreshes, 1);

    world.defaults.set(PermissionRepair::accessibilityPromptedKey, true);
    world.repair.repair(Permission::accessibility);
    EXPECT_EQ(world.defaults.boolean(PermissionRepair::accessibilityPromptedKey), false);
    EXPECT_EQ(world.permissions.requests.back(), Permission::accessibility);
    testing::pumpUntil([&] { return world.clock.sleeperCount() == 1; });
    world.clock.advance(800ms);
    testing::drainMainLoop();
    EXPECT_EQ(world.permissions.settingsOpened, std::vector { Permission::accessibility });
}

TEST(PermissionRepairRearm, ToastsByTheKeysStatus)
{
    const std::pair<HotkeyManager::Status, const char*> cases[] = {
        { HotkeyManager::Status::active, "Dictation keys are listening again" },
        { HotkeyManager::Status::needsPermission,
            "Turn on Accessibility, then the keys restart on their own" },
        { HotkeyManager::Status::inactive, "Couldn’t restart the keys — quit and reopen Tessary" },
    };
    for (const auto& [status, toast] : cases) {
        RepairWorld world;
        world.hotkeyStatus = status;
        world.repair.rearmHotkeys();
        EXPECT_EQ(world.toasts, std::vector<std::string> { toast });
        EXPECT_EQ(world.statusRefreshes, 1);
    }
}

struct SectionWorld {
    BlockerRowActions actions()
    {
        auto note = [this](std::string what) { return [this, what] { chosen.push_back(what); }; };
        return { .resumeOnboarding = note("resume"),
            .fixMicrophone = note("mic"),
            .fixAccessibility = note("ax"),
            .rearmHotkeys = note("rearm"),
            .openModels = note("models"),
            .repair =
                [this](Permission p) {
                    chosen.push_back(p == Permission::microphone ? "repair mic" : "repair ax");
                },
            .offersRepair = [this](Permission p) { return repairOffered.count(p) != 0; } };
    }
    std::vector<std::string> titles(const platform::MenuModel& rows)
    {
        std::vector<std::string> result;
        for (const auto& row : rows) {
            result.push_back(std::string(row.indent, '>') + (row.enabled ? "" : "~") + row.title);
        }
        return result;
    }
    std::set<Permission> repairOffered;
    std::vector<std::string> chosen;
};

TEST(BlockerSection, BothGrantsMissingListsMicrophoneRowsThenAccessibilityRows)
{
    SectionWorld world;
    const auto rows = blockerSection({ Blocker::microphoneMissing, Blocker::accessibilityMissing },
        DictationDiagnostics::headline(Blocker::microphoneMissing), world.actions());
    EXPECT_EQ(world.titles(rows),
        (std::vector<std::string> { "~Microphone access is off — Tessary can’t hear you",
            "Turn on Microphone access…", ">~So Tessary can hear you dictate", "Turn on Accessibility…",
            ">~So Tessary can type for you and see your Right Ctrl key" }));
    rows[1].action();
    rows[3].action();
    EXPECT_EQ(world.chosen, (std::vector<std::string> { "mic", "ax" }));
}

TEST(BlockerSection, RepairRowsFollowTheirGrantsRows)
{
    SectionWorld world;
    world.repairOffered = { Permission::accessibility };
    const auto rows = blockerSection(
        { Blocker::microphoneMissing, Blocker::accessibilityMissing, Blocker::hotkeysInactive }, "heading",
        world.actions());
    EXPECT_EQ(world.titles(rows),
        (std::vector<std::string> { "~heading", "Turn on Microphone access…",
            ">~So Tessary can hear you dictate", "Turn on Accessibility…",
            ">~So Tessary can type for you and see your Right Ctrl key",
            "Still off after flipping the switch? Repair…",
            ">~The system kept an old record of Tessary. Repair clears it so a fresh switch appears.",
            "Restart dictation keys", ">~The keyboard listeners stopped — restarting them takes a second" }));
    rows[5].action();
    rows[7].action();
    EXPECT_EQ(world.chosen, (std::vector<std::string> { "repair ax", "rearm" }));
}

TEST(BlockerSection, SetupInProgressAddsOnlyTheHeading)
{
    SectionWorld world;
    const auto rows = blockerSection({ Blocker::setupInProgress },
        DictationDiagnostics::headline(Blocker::setupInProgress), world.actions());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0].enabled);
}

TEST(BlockerSection, ModelAndSetupRowsOpenTheirPages)
{
    SectionWorld world;
    const auto rows = blockerSection({ Blocker::setupIncomplete, Blocker::speechModelDownloading,
                                         Blocker::speechModelMissing, Blocker::cleanupModelMissing },
        "heading", world.actions());
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[3].title, "Show the download…");
    EXPECT_EQ(rows[4].title, "Speech runs on this computer, so it downloads once");
    for (const std::size_t fix : { 1u, 3u, 5u, 7u }) {
        rows[fix].action();
    }
    EXPECT_EQ(world.chosen, (std::vector<std::string> { "resume", "models", "models", "models" }));
}

} // namespace
} // namespace tessary
