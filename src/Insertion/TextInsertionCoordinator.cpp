#include "Insertion/TextInsertionCoordinator.h"

#include "Insertion/TerminalApplications.h"
#include "Insertion/TextInsertionError.h"
#include "Insertion/Utf16Text.h"

#include <utility>

namespace tessary {

TextInsertionCoordinator::TextInsertionCoordinator(
    InsertionVerifier& verifier, TextInserter& paste, TextInserter& type)
    : verifier_(verifier)
    , paste_(paste)
    , type_(type)
{
}

Async<void> TextInsertionCoordinator::insert(std::string text, InsertMethod method, AppContext context)
{
    checkTarget(context);
    const std::int64_t replaced = replacedSelectionLength(context);
    std::string delivered = adjustedForCaret(std::move(text), context);
    TextInserter& inserter = typesInto(method, context) ? type_ : paste_;
    co_await inserter.insert(std::move(delivered), std::move(context), replaced);
}

void TextInsertionCoordinator::checkTarget(const AppContext& context)
{
    const auto frontmost = verifier_.frontmostApplication();
    if (context.processID < 1 || !frontmost || frontmost->processID != context.processID) {
        throw TextInsertionError(TextInsertionError::Case::targetUnavailable);
    }
    if (context.requiresExactSelection
        && (!context.focusSnapshot
            || verifier_.continuity(*context.focusSnapshot) != TargetContinuity::verified)) {
        throw TextInsertionError(TextInsertionError::Case::targetUnavailable);
    }
}

bool TextInsertionCoordinator::typesInto(InsertMethod method, const AppContext& context)
{
    const bool webContent = context.focusSnapshot && context.focusSnapshot->isWebContent;
    const auto& window = context.windowTarget;
    if (window && !TerminalApplications::pastesClipboardByKeys(window->className)) {
        return true;
    }
    return method == InsertMethod::type && !context.usesElectronRuntime
        && !context.isOpaqueCodexTarget(verifier_) && !webContent;
}

std::int64_t TextInsertionCoordinator::replacedSelectionLength(const AppContext& context)
{
    if (!context.focusSnapshot) {
        return 0;
    }
    const FocusSnapshot& snapshot = *context.focusSnapshot;
    if (snapshot.selectedRangeIsAvailable) {
        return snapshot.selectedRangeLength;
    }
    return snapshot.selectedContent ? utf16Length(*snapshot.selectedContent) : 0;
}

std::string TextInsertionCoordinator::adjustedForCaret(std::string text, const AppContext& context)
{
    const auto& snapshot = context.focusSnapshot;
    if (!snapshot || !snapshot->value || !snapshot->selectedRangeIsAvailable
        || snapshot->selectedRangeLength != 0) {
        return text;
    }
    return InsertionVerifier::boundaryAdjustedText(
        text, *snapshot->value, snapshot->selectedRangeLocation, 0);
}

} // namespace tessary
