#include "Dictation/AccessibilityTakeTargets.h"

namespace tessary {

AccessibilityTakeTargets::AccessibilityTakeTargets(InsertionVerifier& verifier)
    : verifier_(verifier)
{
}

AppContext AccessibilityTakeTargets::current()
{
    return AppContext::current(verifier_);
}

bool AccessibilityTakeTargets::isOpaqueCodexTarget(const AppContext& context)
{
    return context.isOpaqueCodexTarget(verifier_);
}

std::optional<SelectedText> AccessibilityTakeTargets::selectedText(const AppContext& context)
{
    return verifier_.selectedText(context);
}

bool AccessibilityTakeTargets::selectionIsCurrent(const SelectedText& selected)
{
    return verifier_.selectionIsCurrent(selected);
}

TargetContinuity AccessibilityTakeTargets::continuity(const FocusSnapshot& snapshot)
{
    return verifier_.continuity(snapshot);
}

} // namespace tessary
