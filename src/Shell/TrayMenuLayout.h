#pragma once

#include "App/WritingStyle.h"
#include "Dictation/DictationDiagnostics.h"
#include "Dictation/HotkeyManager.h"
#include "Platform/Tray/MenuModel.h"
#include "Shell/SetupBlockerRows.h"

#include <QUuid>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// One of the recent dictations the menu offers to copy.
struct RecentDictationRow {
    QUuid id;
    // The text the history shows (raw or polished).
    std::string shown;
    std::string polished;
    bool justCopied = false;
};

// Everything the tray menu shows, gathered when it opens.
struct TrayMenuFacts {
    DictationDiagnostics::Snapshot snapshot;
    std::string stateLine;
    bool appUpdateAvailable = false;
    bool showsModelUpdate = false;
    std::optional<WritingStyle> styleOverride;
    std::vector<RecentDictationRow> recents;
};

// What the rows do. The diagnostics row comes ready-made.
struct TrayMenuActions {
    BlockerRowActions blockers;
    std::function<void()> openApp;
    std::function<void()> resumeOnboarding;
    std::function<void()> sendFeedback;
    std::function<void()> quit;
    std::function<void()> openUpdates;
    std::function<void()> openModels;
    std::function<void()> openHistory;
    std::function<void()> openSettings;
    std::function<void()> togglePill;
    // Absent chooses the style by application.
    std::function<void(std::optional<WritingStyle>)> selectStyle;
    std::function<void(QUuid)> copyRecent;
    platform::MenuEntry diagnostics;
};

// The most recent dictations the menu lists.
inline constexpr std::size_t recentDictationLimit = 5;

// The setup layout while something blocks dictation, the working layout otherwise.
platform::MenuModel trayMenu(const TrayMenuFacts& facts, const TrayMenuActions& actions);

// Whether the blocker keeps the menu in its setup layout.
bool showsSetupLayout(DictationDiagnostics::Blocker primary);
// Whether the blocker badges the tray icon.
bool badgesIcon(DictationDiagnostics::Blocker primary);
// The tray tooltip for the primary blocker, if any.
std::string trayToolTip(const std::optional<DictationDiagnostics::Blocker>& primary);

// A recent dictation's row title: trimmed, cut at 48 user-perceived characters with "…".
std::string recentTitle(std::string_view text);

// "Mic ready · Q6 model · Pill hidden"; the hotkey status is absent without the service graph.
std::string trayStateLine(bool microphoneMissing, std::optional<HotkeyManager::Status> hotkeys,
    std::string_view activeModelName, bool pillVisible);

} // namespace tessary
