#pragma once

#include "Foundation/Async.h"
#include "Foundation/Clock.h"
#include "Insertion/AppContext.h"
#include "Insertion/InsertionVerifier.h"
#include "Insertion/TextInserter.h"
#include "Insertion/TypingTarget.h"
#include "Platform/Input/SyntheticKeyboard.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// Delivers a text as synthetic key presses into the field captured when the take began: in chunks of a few
// characters with short pauses, re-checking between chunks that the same field still has the focus, and
// reading the field back at the end to notice a delivery that did not arrive. A target captured as a window
// (no accessible field) is re-checked by its window and cannot be read back. Never touches the clipboard.
// Main thread only.
class KeystrokeInserter final : public TextInserter {
public:
    static constexpr int chunkSize = 20;
    // A re-check is due when more than this many characters were typed since the last one...
    static constexpr int recheckAfterCharacters = 15;
    // ... or when this much time passed since it.
    static constexpr std::chrono::milliseconds recheckInterval { 250 };
    static constexpr std::chrono::milliseconds pauseAfterChunk { 10 };
    static constexpr std::chrono::milliseconds waitBeforeReadback { 100 };

    KeystrokeInserter(platform::SyntheticKeyboard& keyboard, InsertionVerifier& verifier, Clock& clock);

    // Types `text` into the field captured in `context`, checked through the insertion checks;
    // `replacingSelectionOfLength` (UTF-16 units of the captured selection that the text replaces) serves
    // only the read-back. Throws TextInsertionError or CancellationError; whatever was typed before a
    // failure stays in the field.
    Async<void> insert(
        std::string text, AppContext context, std::int64_t replacingSelectionOfLength) override;

    // Types `text` into `target` as insert() does, asking `target` every question about the field.
    Async<void> type(std::string text, TypingTarget& target, std::int64_t replacingSelectionOfLength);

    // Splits a text into chunks of at most `size` user-perceived characters, closing a chunk after every
    // character that starts with a line break; a size below 1 keeps the text whole. Joined, the chunks give
    // the text back.
    static std::vector<std::string> chunks(std::string_view text, int size);

private:
    void checkTarget(TypingTarget& target) const;
    // A target captured as a window: not a password prompt, still active, no secure field focused.
    void checkWindowTarget(TypingTarget& target) const;
    void typeChunk(platform::SyntheticKeySession& session, const std::string& chunk) const;

    platform::SyntheticKeyboard& keyboard_;
    InsertionVerifier& verifier_;
    Clock& clock_;
};

} // namespace tessary
