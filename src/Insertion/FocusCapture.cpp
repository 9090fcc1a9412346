#include "Insertion/FocusCapture.h"

#include "Insertion/InsertionLog.h"

namespace tessary {

FocusCapture::FocusCapture(platform::AccessibilityClient& accessibility, FocusLocator& locator,
    const ElementReader& reader, const TargetClassifier& classifier)
    : accessibility_(accessibility)
    , locator_(locator)
    , reader_(reader)
    , classifier_(classifier)
{
}

std::optional<FocusSnapshot> FocusCapture::captureFocusedElement(std::int32_t processID)
{
    auto element = locator_.copyFocusedElement(processID);
    if (!element) {
        insertionLog().info("insertion capture: no AX focused element for target pid={}", processID);
        return std::nullopt;
    }
    const std::int32_t owner = accessibility_.processID(*element).value_or(0);
    if (owner != processID) {
        insertionLog().info("insertion capture: focused AX pid={} differs from target pid={} role={}", owner,
            processID, joinedRoles(reader_.roleDescriptor(*element)));
        return std::nullopt;
    }
    FocusSnapshot snapshot { .element = *element, .processID = owner };
    if (auto range = reader_.selectedRange(*element)) {
        snapshot.selectedRangeLocation = range->location;
        snapshot.selectedRangeLength = range->length;
        snapshot.selectedRangeIsAvailable = true;
    }
    snapshot.capturedSafety = classifier_.targetSafety(*element);
    if (snapshot.capturedSafety == TargetSafety::unclassifiable) {
        insertionLog().info("insertion capture: focused AX role unclassifiable pid={} role={}", processID,
            joinedRoles(reader_.roleDescriptor(*element)));
    }
    if (snapshot.capturedSafety == TargetSafety::safe) {
        snapshot.value = reader_.valueString(*element);
        snapshot.selectedMarkerRange = accessibility_.selectedTextMarkerRange(*element);
        snapshot.selectedContent = reader_.selectedString(*element);
    }
    snapshot.isWebContent = reader_.isWithinWebArea(*element);
    snapshot.roleDescriptor = reader_.roleDescriptor(*element);
    snapshot.windowElement = reader_.windowElement(*element);
    snapshot.identifier = reader_.identifier(*element);
    snapshot.frame = reader_.frame(*element);
    return snapshot;
}

} // namespace tessary
