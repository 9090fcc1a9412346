#include "Insertion/ContinuityCheck.h"

#include "Insertion/InsertionLog.h"
#include "Insertion/Utf16Text.h"

namespace tessary {

namespace {

using platform::AccessibilityElement;

} // namespace

ContinuityCheck::ContinuityCheck(platform::AccessibilityClient& accessibility, FocusLocator& locator,
    FocusMatcher& matcher, const ElementReader& reader, const TargetClassifier& classifier)
    : accessibility_(accessibility)
    , locator_(locator)
    , matcher_(matcher)
    , reader_(reader)
    , classifier_(classifier)
{
}

TargetContinuity ContinuityCheck::continuity(const FocusSnapshot& snapshot)
{
    return continuityOf(snapshot, matcher_.matchingFocusedElement(snapshot));
}

TargetContinuity ContinuityCheck::continuityOf(
    const FocusSnapshot& snapshot, const std::optional<AccessibilityElement>& live)
{
    if (!live) {
        insertionLog().info("insertion target rejected: focused AX element changed");
        return TargetContinuity::elementChanged;
    }
    if (snapshot.selectedContent && !snapshot.selectedContent->empty()) {
        auto liveSelection = reader_.selectedString(*live);
        if (liveSelection && *liveSelection != *snapshot.selectedContent) {
            return TargetContinuity::selectionChanged;
        }
    }
    if (snapshot.selectedRangeIsAvailable) {
        return rangeContinuity(snapshot, *live);
    }
    if (snapshot.selectedMarkerRange) {
        return markerContinuity(snapshot, *live);
    }
    insertionLog().info("insertion target unverifiable: selection range unavailable");
    return TargetContinuity::unverifiable;
}

TargetContinuity ContinuityCheck::rangeContinuity(
    const FocusSnapshot& snapshot, const AccessibilityElement& live)
{
    auto liveRange = reader_.selectedRange(live);
    if (!liveRange) {
        insertionLog().info("insertion target unverifiable: selection range unavailable");
        return TargetContinuity::unverifiable;
    }
    const platform::TextRange captured = *snapshot.selectedRange();
    if (*liveRange == captured) {
        if (!snapshot.value) {
            return TargetContinuity::verified;
        }
        auto liveValue = reader_.valueString(live);
        if (liveValue != snapshot.value) {
            insertionLog().info(
                "insertion target unverifiable: value changed capturedLength={} liveLength={}",
                utf16Length(*snapshot.value), liveValue ? utf16Length(*liveValue) : -1);
            return TargetContinuity::unverifiable;
        }
        return TargetContinuity::verified;
    }
    if (captured.length == 0 && liveRange->length == 0 && snapshot.value
        && reader_.valueString(live) != snapshot.value) {
        insertionLog().info(
            "insertion target unverifiable: caret drifted with value change captured={} live={}",
            captured.location, liveRange->location);
        return TargetContinuity::unverifiable;
    }
    insertionLog().info("insertion target rejected: selection moved captured={}:{} live={}:{}",
        captured.location, captured.length, liveRange->location, liveRange->length);
    return TargetContinuity::selectionChanged;
}

TargetContinuity ContinuityCheck::markerContinuity(
    const FocusSnapshot& snapshot, const AccessibilityElement& live)
{
    auto liveMarkers = accessibility_.selectedTextMarkerRange(live);
    if (!liveMarkers) {
        return TargetContinuity::unverifiable;
    }
    if (!snapshot.selectedContent && *liveMarkers != *snapshot.selectedMarkerRange) {
        return TargetContinuity::unverifiable;
    }
    if (!snapshot.value || reader_.valueString(live) == snapshot.value) {
        return TargetContinuity::verified;
    }
    return TargetContinuity::unverifiable;
}

TargetSafety ContinuityCheck::targetSafety(const std::optional<FocusSnapshot>& snapshot)
{
    if (!snapshot) {
        return TargetSafety::unclassifiable;
    }
    // One read of the frontmost focus serves the field match, the secure check and the continuity.
    const auto frontmost = locator_.copyFocusedElement(std::nullopt);
    const auto live = matcher_.matchingElement(*snapshot, frontmost);
    const TargetSafety fieldSafety = classifier_.targetSafety(live.value_or(snapshot->element));
    if (fieldSafety == TargetSafety::secure) {
        return TargetSafety::secure;
    }
    if (frontmost && classifier_.targetSafety(*frontmost) == TargetSafety::secure) {
        return TargetSafety::secure;
    }
    const TargetContinuity now = continuityOf(*snapshot, live);
    if (now == TargetContinuity::verified || now == TargetContinuity::unverifiable) {
        return fieldSafety == snapshot->capturedSafety ? fieldSafety : TargetSafety::unclassifiable;
    }
    return TargetSafety::unclassifiable;
}

} // namespace tessary
