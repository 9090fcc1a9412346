#include "Shell/TrayMenuLayout.h"

#include "App/RawValueEnum.h"
#include "Foundation/Strings.h"

namespace tessary {

namespace {

using DictationDiagnostics::Blocker;
using platform::MenuEntry;
using platform::MenuModel;

constexpr std::size_t recentTitleLength = 48;

MenuEntry withShortcut(MenuEntry entry, std::string shortcut)
{
    entry.shortcut = std::move(shortcut);
    return entry;
}

MenuModel blockerRows(const TrayMenuFacts& facts, const TrayMenuActions& actions, Blocker primary)
{
    return blockerSection(DictationDiagnostics::blockers(facts.snapshot),
        DictationDiagnostics::headline(primary), actions.blockers);
}

MenuModel setupLayout(const TrayMenuFacts& facts, const TrayMenuActions& actions, Blocker primary)
{
    auto menu = blockerRows(facts, actions, primary);
    if (!facts.snapshot.microphoneGranted || !facts.snapshot.accessibilityGranted) {
        menu.push_back(MenuEntry::label("Flip the Tessary switch — it works right away"));
    }
    menu.push_back(MenuEntry::separator());
    menu.push_back(facts.snapshot.onboardingOnScreen
            ? MenuEntry::command("Show the setup window", actions.resumeOnboarding)
            : MenuEntry::command("Open Tessary", actions.openApp));
    menu.push_back(MenuEntry::command("Send feedback…", actions.sendFeedback));
    menu.push_back(actions.diagnostics);
    menu.push_back(MenuEntry::separator());
    menu.push_back(withShortcut(MenuEntry::command("Quit Tessary", actions.quit), "Ctrl+Q"));
    return menu;
}

MenuEntry styleMenu(const TrayMenuFacts& facts, const TrayMenuActions& actions)
{
    MenuEntry menu { .title = "Writing style" };
    auto automatic
        = MenuEntry::command("Automatic (by app)", [select = actions.selectStyle] { select(std::nullopt); });
    automatic.checked = !facts.styleOverride;
    menu.submenu = { automatic, MenuEntry::separator() };
    for (const auto style : allCases<WritingStyle>()) {
        auto item = MenuEntry::command(
            std::string(rawValue(style)), [select = actions.selectStyle, style] { select(style); });
        item.checked = facts.styleOverride == style;
        menu.submenu.push_back(std::move(item));
    }
    return menu;
}

std::string pillTitle(const DictationDiagnostics::Snapshot& snapshot)
{
    const bool shown = snapshot.pillVisible && !snapshot.pillRestHidden;
    return std::string(shown ? "Hide" : "Show") + " pill";
}

void appendRecents(MenuModel& menu, const TrayMenuFacts& facts, const TrayMenuActions& actions)
{
    menu.push_back(MenuEntry::label("Recent dictations — click to copy"));
    for (const auto& recent : facts.recents) {
        auto row = MenuEntry::command(recent.justCopied ? "Copied" : recentTitle(recent.shown),
            [copy = actions.copyRecent, id = recent.id] { copy(id); });
        row.checked = recent.justCopied;
        row.tooltip = recent.polished;
        menu.push_back(std::move(row));
    }
    menu.push_back(facts.recents.empty() ? MenuEntry::label("Nothing yet")
                                         : MenuEntry::command("See full history", actions.openHistory));
}

MenuModel workingLayout(
    const TrayMenuFacts& facts, const TrayMenuActions& actions, std::optional<Blocker> primary)
{
    MenuModel menu;
    if (primary) {
        menu = blockerRows(facts, actions, *primary);
        menu.push_back(MenuEntry::separator());
    }
    menu.push_back(MenuEntry::label(facts.stateLine));
    if (facts.appUpdateAvailable) {
        menu.push_back(MenuEntry::command("App update available…", actions.openUpdates));
    }
    if (facts.showsModelUpdate) {
        menu.push_back(MenuEntry::command("New model available…", actions.openModels));
    }
    menu.push_back(MenuEntry::separator());
    menu.push_back(styleMenu(facts, actions));
    menu.push_back(MenuEntry::command(pillTitle(facts.snapshot), actions.togglePill));
    menu.push_back(MenuEntry::separator());
    appendRecents(menu, facts, actions);
    menu.push_back(MenuEntry::separator());
    menu.push_back(MenuEntry::command("Open Tessary", actions.openApp));
    menu.push_back(withShortcut(MenuEntry::command("Settings…", actions.openSettings), "Ctrl+,"));
    menu.push_back(MenuEntry::command("Send feedback…", actions.sendFeedback));
    menu.push_back(actions.diagnostics);
    menu.push_back(MenuEntry::separator());
    menu.push_back(withShortcut(MenuEntry::command("Quit Tessary", actions.quit), "Ctrl+Q"));
    return menu;
}

std::string microphonePart(bool microphoneMissing, std::optional<HotkeyManager::Status> hotkeys)
{
    if (microphoneMissing) {
        return "Mic access off";
    }
    if (hotkeys == HotkeyManager::Status::active) {
        return "Mic ready";
    }
    if (hotkeys == HotkeyManager::Status::needsPermission) {
        return "Needs permission";
    }
    return "Mic idle";
}

} // namespace

bool showsSetupLayout(Blocker primary)
{
    return primary != Blocker::speechModelDownloading && primary != Blocker::cleanupModelMissing;
}

bool badgesIcon(Blocker primary)
{
    return showsSetupLayout(primary) && primary != Blocker::setupInProgress;
}

std::string trayToolTip(const std::optional<Blocker>& primary)
{
    if (!primary) {
        return "Tessary";
    }
    const std::string headline(DictationDiagnostics::headline(*primary));
    return badgesIcon(*primary) ? headline : "Tessary — " + headline;
}

MenuModel trayMenu(const TrayMenuFacts& facts, const TrayMenuActions& actions)
{
    const auto primary = DictationDiagnostics::primaryBlocker(facts.snapshot);
    if (primary && showsSetupLayout(*primary)) {
        return setupLayout(facts, actions, *primary);
    }
    return workingLayout(facts, actions, primary);
}

std::string recentTitle(std::string_view text)
{
    const auto whole = trimmed(text);
    auto cut = firstCharacters(whole, recentTitleLength);
    return cut.size() == whole.size() ? whole : cut + "…";
}

std::string trayStateLine(bool microphoneMissing, std::optional<HotkeyManager::Status> hotkeys,
    std::string_view activeModelName, bool pillVisible)
{
    std::string line = microphonePart(microphoneMissing, hotkeys) + " · " + std::string(activeModelName);
    if (!pillVisible) {
        line += " · Pill hidden";
    }
    return line;
}

} // namespace tessary
