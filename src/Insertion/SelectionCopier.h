#pragma once

#include "Foundation/Async.h"
#include "Foundation/Clock.h"
#include "Insertion/AppContext.h"
#include "Insertion/ClipboardPasteInserter.h"
#include "Insertion/InsertionVerifier.h"
#include "Insertion/SelectionCopyCandidate.h"
#include "Insertion/TranscriptWrite.h"
#include "Platform/Clipboard/Clipboard.h"
#include "Platform/Clipboard/ClipboardSnapshot.h"
#include "Platform/Input/SyntheticKeySession.h"
#include "Platform/Input/SyntheticKeyboard.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tessary {

// Obtains the text selected in the target the way a user would, for a target whose selection
// accessibility does not yield: sends the copy shortcut and reads the clipboard. It runs as a clipboard
// transaction under the same exclusion as the paste: it saves the user's clipboard, puts a unique token
// there, accepts the new content only when it can show that it came from the target's current selection,
// and puts the user's clipboard back while the clipboard still holds what it expects there. Content that
// cannot be attributed to the target is never overwritten. Main thread only.
class SelectionCopier {
public:
    // What the clipboard holds while the copy is pending, followed by a fresh upper-case UUID.
    static constexpr std::string_view selectionTokenPrefix = "tessary-selection-";
    // The clipboard is checked this often, this many times, for the copy (and for a confirming copy).
    static constexpr std::chrono::milliseconds copyWaitStep { 25 };
    static constexpr int copyWaitLimit = 20;

    SelectionCopier(platform::Clipboard& clipboard, ClipboardPasteInserter& paste,
        platform::SyntheticKeyboard& keyboard, InsertionVerifier& verifier, Clock& clock);

    // The text selected in the context's target, or none when there is nothing to copy or the copy did not
    // happen. Throws TextInsertionError (pasteboardLost) when the clipboard changed in a way that cannot
    // be attributed to the target's selection, and CancellationError when cancelled while it waits for an
    // open paste transaction or another copy.
    Async<std::optional<std::string>> copySelectedText(AppContext context);

    // Writes `text` as a marked clipboard entry, eagerly.
    static TranscriptWrite writeTranscript(const std::string& text, platform::Clipboard& clipboard);

private:
    // One copy from its token to its end: the saved clipboard and the keys posted to the target.
    struct Transaction {
        const AppContext& context;
        platform::ClipboardSnapshot snapshot;
        std::string token;
        std::int64_t ownedCount = 0;
        std::unique_ptr<platform::SyntheticKeySession> keys;
    };

    bool passesGate(const AppContext& context, bool hasExpectedText);
    Async<void> waitForClipboard();
    bool targetIsUnchanged(const AppContext& context);
    Async<std::optional<std::string>> copyAndAttribute(
        Transaction& copy, const std::optional<std::string>& expectedText);
    Async<std::optional<std::string>> confirmChromiumCopy(
        Transaction& copy, const SelectionCopyCandidate& first, std::int64_t fallbackCount);
    bool postCopyKeys(Transaction& copy);
    Async<bool> waitForChange(std::int64_t fromCount);
    Async<void> pause();
    void restoreIfOwned(const Transaction& copy, std::int64_t ownedCount);
    [[noreturn]] void loseAfterRestoring(const Transaction& copy, std::int64_t ownedCount);

    platform::Clipboard& clipboard_;
    ClipboardPasteInserter& paste_;
    platform::SyntheticKeyboard& keyboard_;
    InsertionVerifier& verifier_;
    Clock& clock_;
};

} // namespace tessary
