#include "App/FakePermissionRecords.h"
#include "Components/MainWindowOpener.h"
#include "Components/WindowConfigurator.h"
#include "Platform/Tray/FakeTrayIcon.h"
#include "Platform/Workspace/FakeWindowActivation.h"
#include "Shell/DiagnosticsSnapshotSource.h"
#include "Shell/FakePermissionControl.h"
#include "Shell/MenuBarController.h"
#include "Shell/PermissionRepair.h"
#include "Shell/ShellStateFixture.h"

#include <QWidget>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using Facts = DiagnosticsSnapshotSource::ServiceFacts;
using platform::MenuEntry;
using platform::MenuModel;

Facts readyFacts()
{
    return { .microphoneMissing = false,
        .accessibilityMissing = false,
        .hotkeyStatus = HotkeyManager::Status::active,
        .speechModelInstalled = true,
        .activeTier = "q6",
        .cleanupModelInstalled = true };
}

// Titles with "~" for disabled rows, "✓" for checked ones and "---" for separators.
std::vector<std::string> shape(const MenuModel& menu)
{
    std::vector<std::string> rows;
    for (const auto& row : menu) {
        if (row.kind == MenuEntry::Kind::separator) {
            rows.push_back("---");
            continue;
        }
        rows.push_back(std::string(row.enabled ? "" : "~") + (row.checked ? "✓" : "") + row.title);
    }
    return rows;
}

const MenuEntry& row(const MenuModel& menu, std::string_view title)
{
    const auto found
        = std::find_if(menu.begin(), menu.end(), [&](const auto& r) { return r.title == title; });
    EXPECT_NE(found, menu.end()) << title;
    return *found;
}

class MenuBarControllerTest : public testing::ShellStateFixture {
protected:
    MenuBarControllerTest()
    {
        defaults.set("completedOnboarding", true);
        PolishTier tier { .id = "q6", .name = "Q6" };
        tier.active = true;
        state->setPolishTiers({ tier });
        auto actions = EngineActions::mock(*state);
        actions.setPillVisibility = [this](bool visible) {
            pillCommands.push_back(visible ? "show" : "switch off");
            state->setPillVisible(visible);
        };
        actions.setPillRestHidden = [this](bool hidden) {
            pillCommands.push_back(hidden ? "hide at rest" : "show at rest");
            state->setPillRestHidden(hidden);
        };
        state->setActions(actions);
        controller.setPermissions(&permissions, &repair);
        controller.setCallbacks({ .onOpenApp = [this] { calls.push_back("app"); },
            .onResumeOnboarding = [this] { calls.push_back("resume"); },
            .onSendFeedback = [this] { calls.push_back("feedback"); },
            .onQuit = [this] { calls.push_back("quit"); } });
        controller.install();
    }

    void addEntries(int count)
    {
        std::vector<DictationEntry> entries;
        for (int index = 0; index < count; ++index) {
            DictationEntry entry;
            entry.polished = "Polished " + std::to_string(index);
            entry.raw = "raw " + std::to_string(index);
            entries.push_back(entry);
        }
        state->sessions().setEntries(entries);
    }

    std::optional<Facts> facts = readyFacts();
    DiagnosticsSnapshotSource snapshots { *state, onboarding, [this] { return facts; }, "1.0" };
    platform::FakeTrayIcon tray;
    FakePermissionControl permissions;
    FakePermissionRecords records;
    std::vector<std::string> toasts;
    PermissionRepair repair { defaults, clock, permissions, records,
        { .showToast = [this](std::string text) { toasts.push_back(std::move(text)); },
            .isTakeLive = [] { return false; },
            .refreshHotkeys = [] { return HotkeyManager::Status::active; },
            .statusChanged = [this] { controller.refreshStatusPresentation(); } } };
    std::vector<std::string> iconsShown;
    MenuBarController controller { *state, onboarding, snapshots, tray, clock,
        { .plain =
                [this] {
                    iconsShown.push_back("plain");
                    return QIcon();
                },
            .warning =
                [this](const std::string& headline) {
                    iconsShown.push_back("badge: " + headline);
                    return QIcon();
                } } };
    std::vector<std::string> calls;
    std::vector<std::string> pillCommands;
};

TEST_F(MenuBarControllerTest, WorkingLayoutWithNothingBlockedAndNoHistory)
{
    EXPECT_EQ(shape(tray.open()),
        (std::vector<std::string> { "~Mic ready · Q6 model", "---", "Writing style", "Hide pill", "---",
            "~Recent dictations — click to copy", "~Nothing yet", "---", "Open Tessary", "Settings…",
            "Send feedback…", "Copy diagnostics", "---", "Quit Tessary" }));
    EXPECT_EQ(tray.toolTip(), "Tessary");
    EXPECT_EQ(iconsShown.back(), "plain");
    EXPECT_EQ(row(tray.open(), "Quit Tessary").shortcut, "Ctrl+Q");
    EXPECT_EQ(row(tray.open(), "Settings…").shortcut, "Ctrl+,");
    EXPECT_TRUE(tray.choose("Quit Tessary"));
    EXPECT_TRUE(tray.choose("Send feedback…"));
    EXPECT_EQ(calls, (std::vector<std::string> { "quit", "feedback" }));
}

TEST_F(MenuBarControllerTest, OpeningRefreshesTheGrantsSoAFreshGrantShowsAtOnce)
{
    const int before = permissions.refreshes;
    facts->accessibilityMissing = true;
    const auto menu = tray.open();
    EXPECT_EQ(permissions.refreshes, before + 1);
    EXPECT_EQ(
        menu[0].title, DictationDiagnostics::headline(DictationDiagnostics::Blocker::accessibilityMissing));
    EXPECT_EQ(tray.toolTip(), menu[0].title);
    EXPECT_EQ(iconsShown.back(), "badge: " + menu[0].title);
}

TEST_F(MenuBarControllerTest, AccessibilityMissingGivesTheSetupLayout)
{
    facts->accessibilityMissing = true;
    EXPECT_EQ(shape(tray.open()),
        (std::vector<std::string> {
            "~Accessibility is off — Tessary can’t type for you or see your Right Ctrl key",
            "Turn on Accessibility…", "~So Tessary can type for you and see your Right Ctrl key",
            "~Flip the Tessary switch — it works right away", "---", "Open Tessary", "Send feedback…",
            "Copy diagnostics", "---", "Quit Tessary" }));
}

TEST_F(MenuBarControllerTest, SetupWindowOnScreenShowsItWithAPlainIcon)
{
    onboarding.setActive(true);
    EXPECT_EQ(shape(tray.open()),
        (std::vector<std::string> { "~Setup is open — dictation resumes when you finish it", "---",
            "Show the setup window", "Send feedback…", "Copy diagnostics", "---", "Quit Tessary" }));
    EXPECT_EQ(iconsShown.back(), "plain");
    EXPECT_TRUE(tray.choose("Show the setup window"));
    EXPECT_EQ(calls, std::vector<std::string> { "resume" });
}

// A primary click on the item opens what the menu's opening row names.
TEST_F(MenuBarControllerTest, ClickingTheItemOpensTheMainWindowOrTheSetupWindowOnScreen)
{
    struct Case {
        bool setupOnScreen;
        bool accessibilityMissing;
        const char* opened;
    };
    for (const Case& each : { Case { false, false, "app" }, Case { false, true, "app" },
             Case { true, false, "resume" }, Case { true, true, "resume" } }) {
        calls.clear();
        onboarding.setActive(each.setupOnScreen);
        facts->accessibilityMissing = each.accessibilityMissing;
        EXPECT_TRUE(tray.activate());
        EXPECT_EQ(calls, std::vector<std::string> { each.opened })
            << "setup on screen " << each.setupOnScreen << ", Accessibility missing "
            << each.accessibilityMissing;
    }
}

TEST_F(MenuBarControllerTest, DownloadingSpeechModelKeepsTheWorkingLayoutUnderItsSection)
{
    facts->speechModelInstalled = false;
    facts->speechModelDownloading = true;
    const auto menu = tray.open();
    const std::string headline(
        DictationDiagnostics::headline(DictationDiagnostics::Blocker::speechModelDownloading));
    EXPECT_EQ(shape({ menu.begin(), menu.begin() + 5 }),
        (std::vector<std::string> { "~" + headline, "Show the download…",
            "~Speech runs on this computer, so it downloads once", "---", "~Mic ready · Q6 model" }));
    EXPECT_EQ(tray.toolTip(), "Tessary — " + headline);
    EXPECT_EQ(iconsShown.back(), "plain");
    EXPECT_TRUE(tray.choose("Show the download…"));
    EXPECT_EQ(state->pane(), Pane::models);
}

TEST_F(MenuBarControllerTest, WithoutServicesTheKeysCountAsNotListening)
{
    facts.reset();
    controller.setPermissions(nullptr, nullptr);
    const auto menu = tray.open();
    EXPECT_EQ(menu[0].title, DictationDiagnostics::headline(DictationDiagnostics::Blocker::hotkeysInactive));
    EXPECT_EQ(menu[1].title, "Restart dictation keys");
    EXPECT_TRUE(tray.choose("Restart dictation keys"));
    EXPECT_TRUE(toasts.empty());
}

TEST_F(MenuBarControllerTest, ListsTheFiveNewestDictations)
{
    addEntries(7);
    std::vector<DictationEntry> entries(
        state->sessions().entries().begin(), state->sessions().entries().end());
    entries[1].showRaw = true;
    state->sessions().setEntries(entries);
    const auto menu = tray.open();
    const auto first = std::find_if(menu.begin(), menu.end(),
        [](const auto& r) { return r.title == "Recent dictations — click to copy"; });
    ASSERT_NE(first, menu.end());
    EXPECT_EQ(shape({ first + 1, first + 7 }),
        (std::vector<std::string> {
            "Polished 0", "raw 1", "Polished 2", "Polished 3", "Polished 4", "See full history" }));
    EXPECT_EQ((first + 2)->tooltip, "Polished 1");

    EXPECT_TRUE(tray.choose("raw 1"));
    EXPECT_EQ(pasteboard.text(), "raw 1");
    EXPECT_EQ(state->toast(), "Copied to clipboard");
}

TEST_F(MenuBarControllerTest, ACopiedDictationShowsCopiedForTwoSecondsAfterTheLastClick)
{
    addEntries(2);
    EXPECT_TRUE(tray.choose("Polished 0"));
    clock.advance(1500ms);
    EXPECT_TRUE(row(tray.open(), "Copied").checked);
    EXPECT_TRUE(tray.choose("Polished 1"));
    clock.advance(1500ms);
    auto menu = tray.open();
    EXPECT_EQ(std::count_if(menu.begin(), menu.end(), [](const auto& r) { return r.title == "Copied"; }), 1);
    EXPECT_EQ(row(menu, "Polished 0").checked, false);
    clock.advance(500ms);
    menu = tray.open();
    EXPECT_EQ(row(menu, "Polished 1").checked, false);
}

TEST_F(MenuBarControllerTest, DiagnosticsCopyReplacesTheCopyToast)
{
    EXPECT_TRUE(tray.choose("Copy diagnostics"));
    EXPECT_EQ(state->toast(), "Diagnostics copied");
    ASSERT_TRUE(pasteboard.text());
    EXPECT_NE(pasteboard.text()->find("Tessary"), std::string::npos);
    EXPECT_TRUE(row(tray.open(), "Copied").checked);
    clock.advance(2s);
    EXPECT_FALSE(row(tray.open(), "Copy diagnostics").checked);
}

TEST_F(MenuBarControllerTest, PillItemShowsOrHidesAtRest)
{
    struct Case {
        bool visible;
        bool restHidden;
        const char* title;
        const char* stateLine;
        std::vector<std::string> commands;
    };
    const Case cases[] = {
        { true, false, "Hide pill", "Mic ready · Q6 model", { "hide at rest" } },
        { false, false, "Show pill", "Mic ready · Q6 model · Pill hidden", { "show", "show at rest" } },
        { true, true, "Show pill", "Mic ready · Q6 model", { "show", "show at rest" } },
    };
    for (const auto& c : cases) {
        state->setPillVisible(c.visible);
        state->setPillRestHidden(c.restHidden);
        const auto menu = tray.open();
        EXPECT_EQ(menu[0].title, c.stateLine);
        EXPECT_TRUE(tray.choose(c.title)) << c.title;
        EXPECT_EQ(pillCommands, c.commands) << c.title;
        pillCommands.clear();
    }
}

TEST_F(MenuBarControllerTest, PillItemDoesNothingWhileSetupIsUp)
{
    state->setPillVisible(false);
    const auto menu = tray.open();
    onboarding.setActive(true);
    row(menu, "Show pill").action();
    EXPECT_TRUE(pillCommands.empty());
}

TEST_F(MenuBarControllerTest, WritingStyleSubmenuChecksTheOverrideAndToasts)
{
    auto styles = row(tray.open(), "Writing style").submenu;
    EXPECT_EQ(shape(styles),
        (std::vector<std::string> { "✓Automatic (by app)", "---", "General", "Casual", "Formal" }));
    EXPECT_TRUE(tray.choose("Formal"));
    EXPECT_EQ(state->activeStyleOverride(), WritingStyle::formal);
    EXPECT_EQ(state->toast(), "Writing style: Formal");
    styles = row(tray.open(), "Writing style").submenu;
    EXPECT_EQ(shape(styles),
        (std::vector<std::string> { "Automatic (by app)", "---", "General", "Casual", "✓Formal" }));
    EXPECT_TRUE(tray.choose("Automatic (by app)"));
    EXPECT_EQ(state->activeStyleOverride(), std::nullopt);
    EXPECT_EQ(state->toast(), "Writing style: Automatic");
}

TEST_F(MenuBarControllerTest, RepairRowsAppearTwentySecondsAfterTheFixWhileTheGrantStaysOff)
{
    facts->accessibilityMissing = true;
    permissions.missing = { Permission::accessibility };
    defaults.set(PermissionRepair::accessibilityPromptedKey, true);
    EXPECT_TRUE(tray.choose("Turn on Accessibility…"));
    clock.advance(15s);
    const auto repairTitle = "Still off after flipping the switch? Repair…";
    auto menu = tray.open();
    EXPECT_EQ(
        std::count_if(menu.begin(), menu.end(), [&](const auto& r) { return r.title == repairTitle; }), 0);
    clock.advance(6s);
    menu = tray.open();
    EXPECT_EQ(shape({ menu.begin() + 3, menu.begin() + 5 }),
        (std::vector<std::string> { repairTitle,
            "~The system kept an old record of Tessary. Repair clears it so a fresh switch appears." }));
    EXPECT_TRUE(tray.choose(repairTitle));
    EXPECT_EQ(records.resets, std::vector { Permission::accessibility });

    permissions.missing.clear();
    facts->accessibilityMissing = false;
    menu = tray.open();
    EXPECT_EQ(
        std::count_if(menu.begin(), menu.end(), [&](const auto& r) { return r.title == repairTitle; }), 0);
}

// The launch bound no `onOpenApp`: the tray fronts the main window itself.
class MenuBarFallbackTest : public MenuBarControllerTest {
protected:
    MenuBarFallbackTest()
    {
        controller.setCallbacks({});
        controller.setWindowActivation(&activation);
        MainWindowOpener::shared().setFallback([this] { calls.push_back("opener"); });
    }

    ~MenuBarFallbackTest() override
    {
        MainWindowOpener::shared().setFallback({});
        WindowConfigurator::mainWindow() = nullptr;
    }

    platform::FakeWindowActivation activation;
};

TEST_F(MenuBarFallbackTest, BeforeAnyMainWindowTheOpenerMakesOne)
{
    EXPECT_TRUE(tray.choose("Open Tessary"));
    EXPECT_EQ(calls, std::vector<std::string> { "opener" });
    EXPECT_TRUE(activation.activated.empty());
}

TEST_F(MenuBarFallbackTest, FrontsTheMinimisedMainWindowOnThePageWithItsTaskbarEntry)
{
    struct Case {
        std::string item;
        bool showDockIcon;
        Pane pane;
    };
    const std::vector<Case> cases {
        { "Open Tessary", true, Pane::home },
        { "Settings…", false, Pane::advanced },
        { "See full history", true, Pane::history },
    };
    addEntries(1);
    for (const auto& [item, showDockIcon, pane] : cases) {
        SCOPED_TRACE(item);
        QWidget window;
        WindowConfigurator::mainWindow() = &window;
        window.showMinimized();
        state->setPane(Pane::home);
        state->setShowDockIcon(showDockIcon);
        activation = {};

        EXPECT_TRUE(tray.choose(item));
        EXPECT_FALSE(window.isMinimized());
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(state->pane(), pane);
        const auto id = static_cast<std::uint32_t>(window.winId());
        EXPECT_EQ(activation.activated, std::vector { id });
        EXPECT_EQ(activation.shownInTaskbar, (std::map<std::uint32_t, bool> { { id, showDockIcon } }));
    }
    EXPECT_TRUE(calls.empty());
}

} // namespace
} // namespace tessary
