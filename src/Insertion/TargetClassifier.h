#pragma once

#include "Insertion/ElementReader.h"
#include "Insertion/TargetSafety.h"
#include "Platform/Accessibility/AccessibilityClient.h"

namespace tessary {

// Classifies one element as a text insertion target. The secure rules come first, so a password field
// whose role also names a text control is secure.
class TargetClassifier {
public:
    TargetClassifier(platform::AccessibilityClient& accessibility, const ElementReader& reader);

    TargetSafety targetSafety(const platform::AccessibilityElement& element) const;

private:
    platform::AccessibilityClient& accessibility_;
    const ElementReader& reader_;
};

} // namespace tessary
