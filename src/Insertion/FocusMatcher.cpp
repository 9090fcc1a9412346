#include "Insertion/FocusMatcher.h"

#include "Insertion/FieldRebinding.h"
#include "Insertion/InsertionLog.h"

namespace tessary {

namespace {

using platform::AccessibilityElement;

template <typename T> bool presentAndEqual(const std::optional<T>& left, const std::optional<T>& right)
{
    return left && right && *left == *right;
}

} // namespace

FocusMatcher::FocusMatcher(platform::AccessibilityClient& accessibility, FocusLocator& locator,
    const ElementReader& reader, const TargetClassifier& classifier)
    : accessibility_(accessibility)
    , locator_(locator)
    , reader_(reader)
    , classifier_(classifier)
{
}

std::optional<AccessibilityElement> FocusMatcher::matchingFocusedElement(const FocusSnapshot& snapshot)
{
    return matchingElement(snapshot, locator_.copyFocusedElement(std::nullopt));
}

std::optional<AccessibilityElement> FocusMatcher::matchingElement(
    const FocusSnapshot& snapshot, const std::optional<AccessibilityElement>& live)
{
    if (!live || accessibility_.processID(*live) != snapshot.processID) {
        return std::nullopt;
    }
    if (*live == snapshot.element) {
        return live;
    }
    if (!sameWindowAndRoles(snapshot, *live) || classifier_.targetSafety(*live) != TargetSafety::safe) {
        return std::nullopt;
    }
    const FieldRebinding evidence {
        .identifierMatches = presentAndEqual(snapshot.identifier, reader_.identifier(*live)),
        .frameMatches = presentAndEqual(snapshot.frame, reader_.frame(*live)),
        .capturedValue = snapshot.value,
        .liveValue = reader_.valueString(*live),
        .capturedRange = snapshot.selectedRange(),
        .liveRange = reader_.selectedRange(*live),
        .capturedSelectedText = snapshot.selectedContent,
        .liveSelectedText = reader_.selectedString(*live),
    };
    return canRebindField(evidence) ? live : std::nullopt;
}

std::optional<AccessibilityElement> FocusMatcher::matchingDeliveryElement(const FocusSnapshot& snapshot)
{
    auto live = locator_.copyFocusedElement(snapshot.processID);
    if (!live || accessibility_.processID(*live) != snapshot.processID) {
        return std::nullopt;
    }
    if (*live == snapshot.element) {
        return live;
    }
    if (!sameWindowAndRoles(snapshot, *live)) {
        return std::nullopt;
    }
    if (presentAndEqual(snapshot.identifier, reader_.identifier(*live))
        || presentAndEqual(snapshot.frame, reader_.frame(*live))) {
        return live;
    }
    return std::nullopt;
}

bool FocusMatcher::isEquivalentElement(const FocusSnapshot& snapshot)
{
    if (matchingFocusedElement(snapshot)) {
        return true;
    }
    auto live = locator_.copyFocusedElement(std::nullopt);
    if (!live || accessibility_.processID(*live) != snapshot.processID) {
        return false;
    }
    const auto roles = reader_.roleDescriptor(*live);
    if (roles.empty() || roles != snapshot.roleDescriptor) {
        return false;
    }
    auto liveWindow = reader_.windowElement(*live);
    if (snapshot.windowElement && liveWindow && *liveWindow != *snapshot.windowElement) {
        return false;
    }
    insertionLog().info("insertion target matched after element recreation role={}", joinedRoles(roles));
    return true;
}

// The snapshot has a window, the live control's window is that one, and the role descriptors are equal.
bool FocusMatcher::sameWindowAndRoles(const FocusSnapshot& snapshot, const AccessibilityElement& live) const
{
    return snapshot.windowElement && reader_.windowElement(live) == snapshot.windowElement
        && reader_.roleDescriptor(live) == snapshot.roleDescriptor;
}

} // namespace tessary
