#include "Insertion/KeystrokeInserter.h"

#include "Foundation/Logger.h"
#include "Insertion/CapturedTypingTarget.h"
#include "Insertion/TextChunk.h"
#include "Insertion/TextInsertionError.h"
#include "Platform/Input/SyntheticInputError.h"

#include <memory>
#include <utility>

namespace tessary {

namespace {

const Logger& typingLog()
{
    static const Logger logger("wordmere", "dictation");
    return logger;
}

[[noreturn]] void fail(TextInsertionError::Case errorCase)
{
    throw TextInsertionError(errorCase);
}

std::unique_ptr<platform::SyntheticKeySession> openSession(platform::SyntheticKeyboard& keyboard)
{
    try {
        return keyboard.openSession();
    } catch (const platform::SyntheticInputError& error) {
        typingLog().error("keystroke insertion: no keyboard event source: {}", error.message());
        fail(TextInsertionError::Case::typingFailed);
    }
}

} // namespace

KeystrokeInserter::KeystrokeInserter(
    platform::SyntheticKeyboard& keyboard, InsertionVerifier& verifier, Clock& clock)
    : keyboard_(keyboard)
    , verifier_(verifier)
    , clock_(clock)
{
}

Async<void> KeystrokeInserter::insert(
    std::string text, AppContext context, std::int64_t replacingSelectionOfLength)
{
    CapturedTypingTarget target(std::move(context), verifier_);
    co_await type(std::move(text), target, replacingSelectionOfLength);
}

std::vector<std::string> KeystrokeInserter::chunks(std::string_view text, int size)
{
    std::vector<std::string> texts;
    for (auto& chunk : TextChunk::split(text, size)) {
        texts.push_back(std::move(chunk.text));
    }
    return texts;
}

void KeystrokeInserter::checkTarget(TypingTarget& target) const
{
    if (!target.accessibilityTrusted()) {
        fail(TextInsertionError::Case::accessibilityDenied);
    }
    if (!target.isFrontmost()) {
        fail(TextInsertionError::Case::targetUnavailable);
    }
    if (!target.hasFocusSnapshot()) {
        checkWindowTarget(target);
        return;
    }
    if (target.touchesSecureField()) {
        fail(TextInsertionError::Case::sensitiveField);
    }
    if (!target.holdsCapturedSafeField()) {
        fail(TextInsertionError::Case::noFocus);
    }
}

void KeystrokeInserter::checkWindowTarget(TypingTarget& target) const
{
    if (target.isPasswordPromptWindow()) {
        fail(TextInsertionError::Case::passwordPrompt);
    }
    if (!target.holdsCapturedWindow()) {
        fail(TextInsertionError::Case::noFocus);
    }
    if (target.touchesSecureField()) {
        fail(TextInsertionError::Case::sensitiveField);
    }
}

void KeystrokeInserter::typeChunk(platform::SyntheticKeySession& session, const std::string& chunk) const
{
    try {
        session.typeText(chunk);
    } catch (const platform::SyntheticInputError& error) {
        typingLog().error("keystroke insertion: key events failed: {}", error.message());
        fail(TextInsertionError::Case::typingFailed);
    }
}

Async<void> KeystrokeInserter::type(
    std::string text, TypingTarget& target, std::int64_t replacingSelectionOfLength)
{
    checkTarget(target);
    if (text.empty()) {
        co_return;
    }
    // The session lives until the read-back is done, so the keys it borrowed stay mapped while the target
    // still reads its events.
    const auto session = openSession(keyboard_);
    const auto pieces = TextChunk::split(text, chunkSize);
    auto lastCheck = clock_.now();
    int typedSinceCheck = 0;
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        co_await checkCancellation();
        const bool recheck = index == 0 || typedSinceCheck > recheckAfterCharacters
            || clock_.now() - lastCheck >= recheckInterval;
        if (recheck) {
            if (!target.isFrontmost() || !target.focusIsEquivalent()) {
                fail(TextInsertionError::Case::targetUnavailable);
            }
            lastCheck = clock_.now();
            typedSinceCheck = 0;
        }
        typedSinceCheck += pieces[index].characters;
        typeChunk(*session, pieces[index].text);
        co_await clock_.sleepFor(pauseAfterChunk);
    }
    co_await clock_.sleepFor(waitBeforeReadback);
    if (!target.hasFocusSnapshot()) {
        typingLog().info("keystroke insertion delivered, unverified: no text field to read back");
        co_return;
    }
    if (target.isFrontmost() && target.focusIsEquivalent()
        && target.readsBackUnchanged(text, replacingSelectionOfLength)) {
        fail(TextInsertionError::Case::deliveryUncertain);
    }
}

} // namespace tessary
