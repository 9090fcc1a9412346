#include "Insertion/CapturedPasteTarget.h"

#include "Insertion/TerminalApplications.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessary {

CapturedPasteTarget::CapturedPasteTarget(AppContext context, InsertionVerifier& verifier)
    : context_(std::move(context))
    , verifier_(verifier)
{
}

bool CapturedPasteTarget::accessibilityTrusted()
{
    return verifier_.isProcessTrusted();
}

std::int32_t CapturedPasteTarget::processID() const
{
    return context_.processID;
}

bool CapturedPasteTarget::isFrontmost()
{
    return verifier_.isFrontmost(context_.processID);
}

bool CapturedPasteTarget::hasFocusSnapshot() const
{
    return context_.focusSnapshot.has_value();
}

bool CapturedPasteTarget::isOpaqueTarget()
{
    return context_.isOpaqueCodexTarget(verifier_);
}

bool CapturedPasteTarget::holdsCapturedWindow()
{
    return context_.holdsCapturedWindow(verifier_);
}

bool CapturedPasteTarget::isPasswordPromptWindow()
{
    return context_.windowIsPasswordPrompt(verifier_);
}

bool CapturedPasteTarget::requiresExactSelection() const
{
    return context_.requiresExactSelection;
}

TargetSafety CapturedPasteTarget::safety()
{
    if (!context_.focusSnapshot) {
        const auto frontmostFocus = verifier_.copyFocusedElement(std::nullopt);
        return frontmostFocus && verifier_.targetSafety(*frontmostFocus) == TargetSafety::secure
            ? TargetSafety::secure
            : TargetSafety::unclassifiable;
    }
    return verifier_.targetSafety(context_.focusSnapshot);
}

TargetContinuity CapturedPasteTarget::continuity()
{
    if (!context_.focusSnapshot) {
        return TargetContinuity::elementChanged;
    }
    return verifier_.continuity(*context_.focusSnapshot);
}

bool CapturedPasteTarget::isTerminal() const
{
    const auto& snapshot = context_.focusSnapshot;
    const auto& window = context_.windowTarget;
    return TerminalApplications::isTerminal(
               context_.bundleID, snapshot ? snapshot->roleDescriptor : std::vector<std::string>())
        || (window && TerminalApplications::isTerminalWindow(window->instanceName, window->className));
}

ReadbackResult CapturedPasteTarget::readBack(
    const std::string& inserted, std::int64_t replacedSelectionLength)
{
    return verifier_.readBackDelivery(context_.focusSnapshot, inserted, replacedSelectionLength);
}

} // namespace tessary
