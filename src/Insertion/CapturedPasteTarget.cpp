#include "Insertion/CapturedPasteTarget.h"

#include "Insertion/TerminalApplications.h"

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

bool CapturedPasteTarget::requiresExactSelection() const
{
    return context_.requiresExactSelection;
}

TargetSafety CapturedPasteTarget::safety()
{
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
    return TerminalApplications::isTerminal(
        context_.bundleID, snapshot ? snapshot->roleDescriptor : std::vector<std::string>());
}

ReadbackResult CapturedPasteTarget::readBack(
    const std::string& inserted, std::int64_t replacedSelectionLength)
{
    return verifier_.readBackDelivery(context_.focusSnapshot, inserted, replacedSelectionLength);
}

} // namespace tessary
