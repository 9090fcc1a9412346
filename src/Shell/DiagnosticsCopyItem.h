#pragma once

#include "Foundation/Clock.h"
#include "Platform/Tray/MenuModel.h"

#include <optional>

namespace tessary {

class AppState;
class DiagnosticsSnapshotSource;

// The tray menu's "Copy diagnostics" row: puts the plain-text report of a fresh snapshot on the clipboard
// and shows "Copied" with a check mark until 2 seconds after the last copy. Main thread only.
class DiagnosticsCopyItem {
public:
    static constexpr std::chrono::seconds copiedDuration { 2 };

    DiagnosticsCopyItem(AppState& state, const DiagnosticsSnapshotSource& source, Clock& clock);

    // The row as the next opening of the menu shows it; choosing it copies.
    platform::MenuEntry entry();
    void copy();
    bool showsCopied() const;

private:
    AppState& state_;
    const DiagnosticsSnapshotSource& source_;
    Clock& clock_;
    std::optional<Clock::TimePoint> copiedAt_;
};

} // namespace tessary
