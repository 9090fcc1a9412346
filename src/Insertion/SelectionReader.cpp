#include "Insertion/SelectionReader.h"

#include "Foundation/Strings.h"
#include "Insertion/Utf16Text.h"

namespace tessary {

namespace {

using platform::AccessibilityElement;

} // namespace

SelectionReader::SelectionReader(platform::AccessibilityClient& accessibility, FocusLocator& locator,
    FocusMatcher& matcher, const ElementReader& reader, const TargetClassifier& classifier,
    ContinuityCheck& continuity)
    : accessibility_(accessibility)
    , locator_(locator)
    , matcher_(matcher)
    , reader_(reader)
    , classifier_(classifier)
    , continuity_(continuity)
{
}

std::optional<SelectedText> SelectionReader::selectedText(const AppContext& context)
{
    if (!context.focusSnapshot || context.focusSnapshot->capturedSafety != TargetSafety::safe) {
        return std::nullopt;
    }
    const FocusSnapshot& snapshot = *context.focusSnapshot;
    const AccessibilityElement field = matcher_.matchingFocusedElement(snapshot).value_or(snapshot.element);
    auto text = readSelection(snapshot, field);
    if (!text || trimmed(*text).empty()) {
        return std::nullopt;
    }
    return SelectedText { std::move(*text), context };
}

std::optional<std::string> SelectionReader::readSelection(
    const FocusSnapshot& snapshot, const AccessibilityElement& field)
{
    if (auto text = accessibility_.selectedText(field)) {
        return text;
    }
    if (auto markers = accessibility_.selectedTextMarkerRange(field)) {
        if (auto text = accessibility_.stringForTextMarkerRange(field, *markers)) {
            return text;
        }
    }
    auto value = accessibility_.value(field);
    if (value && snapshot.selectedRangeIsAvailable && snapshot.selectedRangeLength > 0) {
        return utf16Substring(*value, snapshot.selectedRangeLocation, snapshot.selectedRangeLength);
    }
    return std::nullopt;
}

bool SelectionReader::selectionIsCurrent(const SelectedText& selected)
{
    const AppContext& context = selected.context;
    if (context.processID <= 0 || locator_.frontmostProcessID() != context.processID
        || !context.focusSnapshot) {
        return false;
    }
    const FocusSnapshot& snapshot = *context.focusSnapshot;
    auto field = matcher_.matchingFocusedElement(snapshot);
    if (!field || isSecure(*field)) {
        return false;
    }
    if (auto frontmost = locator_.copyFocusedElement(std::nullopt); frontmost && isSecure(*frontmost)) {
        return false;
    }
    const TargetContinuity now = continuity_.continuity(snapshot);
    if (now != TargetContinuity::verified && now != TargetContinuity::unverifiable) {
        return false;
    }
    if (classifier_.targetSafety(*field) != TargetSafety::safe
        || snapshot.capturedSafety != TargetSafety::safe) {
        return false;
    }
    auto current = selectedText(context);
    if (!current || current->text != selected.text) {
        return false;
    }
    if (snapshot.selectedRangeIsAvailable) {
        return continuity_.continuity(snapshot) == TargetContinuity::verified;
    }
    if (snapshot.selectedContent != selected.text) {
        return false;
    }
    return !snapshot.value || reader_.valueString(*field) == snapshot.value;
}

bool SelectionReader::isSecure(const AccessibilityElement& field)
{
    return classifier_.targetSafety(field) == TargetSafety::secure;
}

} // namespace tessary
