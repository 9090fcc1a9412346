#include "Insertion/CapturedTypingTarget.h"

#include <utility>

namespace tessary {

CapturedTypingTarget::CapturedTypingTarget(AppContext context, InsertionVerifier& verifier)
    : context_(std::move(context))
    , verifier_(verifier)
{
}

bool CapturedTypingTarget::accessibilityTrusted()
{
    return verifier_.isProcessTrusted();
}

bool CapturedTypingTarget::isFrontmost()
{
    return verifier_.isFrontmost(context_.processID);
}

bool CapturedTypingTarget::hasFocusSnapshot()
{
    return context_.focusSnapshot.has_value();
}

bool CapturedTypingTarget::holdsCapturedWindow()
{
    return context_.holdsCapturedWindow(verifier_);
}

bool CapturedTypingTarget::isPasswordPromptWindow()
{
    return context_.windowIsPasswordPrompt(verifier_);
}

TargetSafety CapturedTypingTarget::liveFieldSafety()
{
    if (!context_.focusSnapshot) {
        return TargetSafety::unclassifiable;
    }
    const auto field = verifier_.matchingFocusedElement(*context_.focusSnapshot);
    return verifier_.targetSafety(field.value_or(context_.focusSnapshot->element));
}

bool CapturedTypingTarget::touchesSecureField()
{
    if (liveFieldSafety() == TargetSafety::secure) {
        return true;
    }
    const auto frontmostFocus = verifier_.copyFocusedElement(std::nullopt);
    return frontmostFocus && verifier_.targetSafety(*frontmostFocus) == TargetSafety::secure;
}

bool CapturedTypingTarget::holdsCapturedSafeField()
{
    if (!context_.focusSnapshot) {
        return false;
    }
    const FocusSnapshot& snapshot = *context_.focusSnapshot;
    const TargetContinuity continuity = verifier_.continuity(snapshot);
    if (continuity != TargetContinuity::verified && continuity != TargetContinuity::unverifiable) {
        return false;
    }
    return liveFieldSafety() == TargetSafety::safe && snapshot.capturedSafety == TargetSafety::safe;
}

bool CapturedTypingTarget::focusIsEquivalent()
{
    if (!context_.focusSnapshot) {
        return context_.holdsCapturedWindow(verifier_);
    }
    return verifier_.isEquivalentElement(*context_.focusSnapshot);
}

bool CapturedTypingTarget::readsBackUnchanged(
    const std::string& inserted, std::int64_t replacedSelectionLength)
{
    return verifier_.readBackDelivery(context_.focusSnapshot, inserted, replacedSelectionLength)
        == ReadbackResult::unchanged;
}

} // namespace tessary
