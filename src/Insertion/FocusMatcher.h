#pragma once

#include "Insertion/ElementReader.h"
#include "Insertion/FocusLocator.h"
#include "Insertion/FocusSnapshot.h"
#include "Insertion/TargetClassifier.h"
#include "Platform/Accessibility/AccessibilityClient.h"

#include <optional>

namespace tessary {

// Finds the captured field in the live focus, also when its application has replaced the element object.
class FocusMatcher {
public:
    FocusMatcher(platform::AccessibilityClient& accessibility, FocusLocator& locator,
        const ElementReader& reader, const TargetClassifier& classifier);

    // The frontmost application's focused control when it is the captured control or a safe recreation
    // of it.
    std::optional<platform::AccessibilityElement> matchingFocusedElement(const FocusSnapshot& snapshot);
    // The same for a focused control already read, so that one read serves several checks.
    std::optional<platform::AccessibilityElement> matchingElement(
        const FocusSnapshot& snapshot, const std::optional<platform::AccessibilityElement>& live);
    // The target process's focused control when it is the captured field, for reading a delivery back.
    // The control is not classified.
    std::optional<platform::AccessibilityElement> matchingDeliveryElement(const FocusSnapshot& snapshot);
    // Whether the same kind of control in the same window still has the focus.
    bool isEquivalentElement(const FocusSnapshot& snapshot);

private:
    bool sameWindowAndRoles(const FocusSnapshot& snapshot, const platform::AccessibilityElement& live) const;

    platform::AccessibilityClient& accessibility_;
    FocusLocator& locator_;
    const ElementReader& reader_;
    const TargetClassifier& classifier_;
};

} // namespace tessary
