#include "Shell/SetupBlockerRows.h"

#include <optional>

namespace tessary {

namespace {

using DictationDiagnostics::Blocker;
using platform::MenuEntry;

struct BlockerRows {
    const char* fix;
    const char* detail;
    std::function<void()> action;
};

std::optional<BlockerRows> rowsFor(Blocker blocker, const BlockerRowActions& actions)
{
    switch (blocker) {
    case Blocker::setupInProgress:
        return std::nullopt;
    case Blocker::setupIncomplete:
        return BlockerRows { "Finish setting up Tessary…", "Pick up where you left off — it takes a minute",
            actions.resumeOnboarding };
    case Blocker::microphoneMissing:
        return BlockerRows { "Turn on Microphone access…", "So Tessary can hear you dictate",
            actions.fixMicrophone };
    case Blocker::accessibilityMissing:
        return BlockerRows { "Turn on Accessibility…",
            "So Tessary can type for you and see your Right Ctrl key", actions.fixAccessibility };
    case Blocker::hotkeysInactive:
        return BlockerRows { "Restart dictation keys",
            "The keyboard listeners stopped — restarting them takes a second", actions.rearmHotkeys };
    case Blocker::speechModelDownloading:
        return BlockerRows { "Show the download…", "Speech runs on this computer, so it downloads once",
            actions.openModels };
    case Blocker::speechModelMissing:
        return BlockerRows { "Install the speech model…", "Nothing can be transcribed until it’s on disk",
            actions.openModels };
    case Blocker::cleanupModelMissing:
        return BlockerRows { "Install the cleanup model…",
            "You’ll get the transcript, without the cleanup pass", actions.openModels };
    }
    return std::nullopt;
}

std::optional<Permission> grantOf(Blocker blocker)
{
    if (blocker == Blocker::microphoneMissing) {
        return Permission::microphone;
    }
    if (blocker == Blocker::accessibilityMissing) {
        return Permission::accessibility;
    }
    return std::nullopt;
}

void addRepairRows(platform::MenuModel& rows, Permission permission, const BlockerRowActions& actions)
{
    if (!actions.offersRepair || !actions.offersRepair(permission)) {
        return;
    }
    rows.push_back(MenuEntry::command("Still off after flipping the switch? Repair…",
        [repair = actions.repair, permission] { repair(permission); }));
    rows.push_back(MenuEntry::label(
        "The system kept an old record of Tessary. Repair clears it so a fresh switch appears.", 1));
}

} // namespace

platform::MenuModel blockerSection(
    const std::vector<Blocker>& blockers, std::string_view headline, const BlockerRowActions& actions)
{
    platform::MenuModel rows { MenuEntry::label(std::string(headline)) };
    for (const auto blocker : blockers) {
        auto blockerRows = rowsFor(blocker, actions);
        if (!blockerRows) {
            continue;
        }
        rows.push_back(MenuEntry::command(blockerRows->fix, blockerRows->action));
        rows.push_back(MenuEntry::label(blockerRows->detail, 1));
        if (auto permission = grantOf(blocker)) {
            addRepairRows(rows, *permission, actions);
        }
    }
    return rows;
}

} // namespace tessary
