#pragma once

#include "Insertion/ElementReader.h"
#include "Insertion/FocusLocator.h"
#include "Insertion/FocusMatcher.h"
#include "Insertion/FocusSnapshot.h"
#include "Insertion/TargetClassifier.h"
#include "Insertion/TargetContinuity.h"
#include "Platform/Accessibility/AccessibilityClient.h"

#include <optional>

namespace tessary {

// Compares the live focus with a snapshot at delivery time.
class ContinuityCheck {
public:
    ContinuityCheck(platform::AccessibilityClient& accessibility, FocusLocator& locator,
        FocusMatcher& matcher, const ElementReader& reader, const TargetClassifier& classifier);

    TargetContinuity continuity(const FocusSnapshot& snapshot);
    // The target's class now: secure when the field or the frontmost focus is secure; the captured class
    // while the field is still the one captured; else unclassifiable.
    TargetSafety targetSafety(const std::optional<FocusSnapshot>& snapshot);

private:
    TargetContinuity continuityOf(
        const FocusSnapshot& snapshot, const std::optional<platform::AccessibilityElement>& live);
    TargetContinuity rangeContinuity(
        const FocusSnapshot& snapshot, const platform::AccessibilityElement& live);
    TargetContinuity markerContinuity(
        const FocusSnapshot& snapshot, const platform::AccessibilityElement& live);

    platform::AccessibilityClient& accessibility_;
    FocusLocator& locator_;
    FocusMatcher& matcher_;
    const ElementReader& reader_;
    const TargetClassifier& classifier_;
};

} // namespace tessary
