#include "Shell/DiagnosticsCopyItem.h"

#include "App/AppState.h"
#include "Dictation/DictationDiagnostics.h"
#include "Shell/DiagnosticsSnapshotSource.h"

namespace tessary {

DiagnosticsCopyItem::DiagnosticsCopyItem(
    AppState& state, const DiagnosticsSnapshotSource& source, Clock& clock)
    : state_(state)
    , source_(source)
    , clock_(clock)
{
}

bool DiagnosticsCopyItem::showsCopied() const
{
    return copiedAt_ && clock_.now() - *copiedAt_ < copiedDuration;
}

platform::MenuEntry DiagnosticsCopyItem::entry()
{
    const bool copied = showsCopied();
    auto entry = platform::MenuEntry::command(copied ? "Copied" : "Copy diagnostics", [this] { copy(); });
    entry.checked = copied;
    entry.tooltip = "Copies a plain-text summary of this computer’s setup. No dictation text is included.";
    return entry;
}

void DiagnosticsCopyItem::copy()
{
    state_.actions().copyText(DictationDiagnostics::report(source_.snapshot()));
    state_.showToast("Diagnostics copied");
    copiedAt_ = clock_.now();
}

} // namespace tessary
