#include "Insertion/SelectionCopier.h"

#include "Foundation/Logger.h"
#include "Insertion/SelectionCopyAttribution.h"
#include "Insertion/TerminalApplications.h"
#include "Insertion/TextInsertionError.h"
#include "Insertion/TransactionToken.h"
#include "Platform/Clipboard/ClipboardItem.h"
#include "Platform/Clipboard/ClipboardTextTypes.h"
#include "Platform/Input/KeyChord.h"
#include "Platform/Input/SyntheticInputError.h"

#include <utility>
#include <vector>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace tessary {

namespace {

// Marks the clipboard as taken by a selection copy for as long as it lives, so pastes and other copies wait.
class CopyingSelection {
public:
    explicit CopyingSelection(ClipboardPasteInserter& paste)
        : paste_(paste)
    {
        paste_.setCopyingSelection(true);
    }
    ~CopyingSelection() { paste_.setCopyingSelection(false); }
    CopyingSelection(const CopyingSelection&) = delete;
    CopyingSelection& operator=(const CopyingSelection&) = delete;

private:
    ClipboardPasteInserter& paste_;
};

} // namespace

SelectionCopier::SelectionCopier(platform::Clipboard& clipboard, ClipboardPasteInserter& paste,
    platform::SyntheticKeyboard& keyboard, InsertionVerifier& verifier, Clock& clock)
    : clipboard_(clipboard)
    , paste_(paste)
    , keyboard_(keyboard)
    , verifier_(verifier)
    , clock_(clock)
{
}

Async<std::optional<std::string>> SelectionCopier::copySelectedText(AppContext context)
{
    const auto selected = verifier_.selectedText(context);
    const std::optional<std::string> expectedText
        = selected ? std::optional<std::string>(selected->text) : std::nullopt;
    if (!passesGate(context, expectedText.has_value())) {
        co_return std::nullopt;
    }
    co_await waitForClipboard();
    if (!targetIsUnchanged(context)) {
        co_return std::nullopt;
    }
    const CopyingSelection copying(paste_);
    Transaction copy { context, clipboard_.snapshot(), std::string(selectionTokenPrefix) + freshUUID() };
    const TranscriptWrite write = writeTranscript(copy.token, clipboard_);
    if (write.failed) {
        clipboard_.restore(copy.snapshot);
        co_return std::nullopt;
    }
    copy.ownedCount = write.changeCount;
    if (!postCopyKeys(copy)) {
        restoreIfOwned(copy, copy.ownedCount);
        co_return std::nullopt;
    }
    const bool changed = co_await waitForChange(copy.ownedCount);
    if (!changed) {
        restoreIfOwned(copy, copy.ownedCount);
        co_return std::nullopt;
    }
    co_return co_await copyAndAttribute(copy, expectedText);
}

bool SelectionCopier::passesGate(const AppContext& context, bool hasExpectedText)
{
    if (context.isOpaqueCodexTarget(verifier_)) {
        return true;
    }
    const auto& snapshot = context.focusSnapshot;
    return snapshot && snapshot->capturedSafety == TargetSafety::safe
        && (hasExpectedText || (snapshot->selectedRangeIsAvailable && snapshot->selectedRangeLength > 0));
}

Async<void> SelectionCopier::waitForClipboard()
{
    while (paste_.hasActiveTransaction() || paste_.isCopyingSelection()) {
        co_await clock_.sleepFor(ClipboardPasteInserter::waitStep);
    }
}

// The application is still in front and the captured field still focused, unchanged and safe; without a
// snapshot only the opaque target qualifies.
bool SelectionCopier::targetIsUnchanged(const AppContext& context)
{
    const auto frontmost = verifier_.frontmostApplication();
    if (context.processID < 1 || !frontmost || frontmost->processID != context.processID) {
        return false;
    }
    if (!context.focusSnapshot) {
        return context.isOpaqueCodexTarget(verifier_);
    }
    return verifier_.continuity(*context.focusSnapshot) == TargetContinuity::verified
        && verifier_.targetSafety(context.focusSnapshot) == TargetSafety::safe;
}

Async<std::optional<std::string>> SelectionCopier::copyAndAttribute(
    Transaction& copy, const std::optional<std::string>& expectedText)
{
    const SelectionCopyCandidate candidate = SelectionCopyCandidate::read(clipboard_);
    const bool attributed = SelectionCopyAttribution::selectionCopyBelongsToTarget(
        candidate.text, expectedText, candidate.sourceBundleID, copy.context.bundleID, true);
    // When the copy is the target's, a later failure may still put the user's clipboard back over it.
    const std::int64_t fallbackCount = attributed ? candidate.changeCount : copy.ownedCount;
    if (clipboard_.changeCount() != candidate.changeCount || !targetIsUnchanged(copy.context)
        || candidate.text == copy.token) {
        loseAfterRestoring(copy, fallbackCount);
    }
    if (attributed) {
        restoreIfOwned(copy, candidate.changeCount);
        co_return candidate.text;
    }
    if (expectedText) {
        loseAfterRestoring(copy, fallbackCount);
    }
    co_return co_await confirmChromiumCopy(copy, candidate, fallbackCount);
}

// A Chromium-based browser declares no source, but marks its copies with the renderer and the page; the
// copy counts as the target's only when copying again brings exactly the same text and marks.
Async<std::optional<std::string>> SelectionCopier::confirmChromiumCopy(
    Transaction& copy, const SelectionCopyCandidate& first, std::int64_t fallbackCount)
{
    const std::string& bundleID = copy.context.bundleID;
    if (!SelectionCopyAttribution::canConfirmChromiumCopy(first, bundleID)
        || clipboard_.changeCount() != first.changeCount || !targetIsUnchanged(copy.context)
        || !postCopyKeys(copy)) {
        loseAfterRestoring(copy, fallbackCount);
    }
    for (int wait = 0; wait < copyWaitLimit; ++wait) {
        co_await pause();
        const SelectionCopyCandidate second = SelectionCopyCandidate::read(clipboard_);
        const bool unchanged
            = targetIsUnchanged(copy.context) && clipboard_.changeCount() == second.changeCount;
        const ChromiumCopyConfirmation confirmation
            = SelectionCopyAttribution::chromiumCopyConfirmation(first, second, bundleID, unchanged);
        if (confirmation == ChromiumCopyConfirmation::confirmed) {
            restoreIfOwned(copy, second.changeCount);
            co_return second.text;
        }
        if (confirmation == ChromiumCopyConfirmation::rejected) {
            loseAfterRestoring(copy, fallbackCount);
        }
    }
    loseAfterRestoring(copy, fallbackCount);
}

// Control-C, or Control-Shift-C for a terminal, to the focused window of the target. The key session stays
// open until the copy ends, so a key borrowed for "c" is still there when the target reads the events.
bool SelectionCopier::postCopyKeys(Transaction& copy)
{
    const auto& snapshot = copy.context.focusSnapshot;
    platform::KeyChord chord { XKB_KEY_c, {} };
    chord.modifiers.control = true;
    chord.modifiers.shift = TerminalApplications::isTerminal(
        copy.context.bundleID, snapshot ? snapshot->roleDescriptor : std::vector<std::string>());
    try {
        if (!copy.keys) {
            copy.keys = keyboard_.openSession();
        }
        copy.keys->keyDown(chord);
        copy.keys->keyUp(chord);
        return true;
    } catch (const platform::SyntheticInputError& error) {
        Logger("wordmere", "delivery").error("copy shortcut not posted: {}", error.what());
        return false;
    }
}

Async<bool> SelectionCopier::waitForChange(std::int64_t fromCount)
{
    for (int wait = 0; wait < copyWaitLimit; ++wait) {
        co_await pause();
        if (clipboard_.changeCount() != fromCount) {
            co_return true;
        }
    }
    co_return false;
}

// Once the token is on the clipboard the copy runs to its end, so that the user's clipboard is put back: a
// cancellation only shortens the waits.
Async<void> SelectionCopier::pause()
{
    try {
        co_await clock_.sleepFor(copyWaitStep);
    } catch (const CancellationError&) {
    }
}

void SelectionCopier::restoreIfOwned(const Transaction& copy, std::int64_t ownedCount)
{
    if (clipboard_.changeCount() == ownedCount) {
        clipboard_.restore(copy.snapshot);
    }
}

void SelectionCopier::loseAfterRestoring(const Transaction& copy, std::int64_t ownedCount)
{
    restoreIfOwned(copy, ownedCount);
    throw TextInsertionError(TextInsertionError::Case::pasteboardLost);
}

TranscriptWrite SelectionCopier::writeTranscript(const std::string& text, platform::Clipboard& clipboard)
{
    TranscriptWrite write;
    write.token = freshUUID();
    write.preparedChangeCount = clipboard.clear();
    platform::ClipboardItem item;
    for (std::string_view type : platform::clipboardTextTypes) {
        item.setData(std::string(type), text);
    }
    item.setData(std::string(ClipboardPasteInserter::concealedType), {});
    item.setData(std::string(ClipboardPasteInserter::transientType), {});
    item.setData(std::string(ClipboardPasteInserter::transactionType), write.token);
    item.setData(std::string(ClipboardPasteInserter::passwordManagerHintType), "secret");
    if (!clipboard.write(std::move(item))) {
        write.failed = true;
        return write;
    }
    write.changeCount = clipboard.changeCount();
    return write;
}

} // namespace tessary
