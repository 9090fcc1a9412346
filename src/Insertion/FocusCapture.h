#pragma once

#include "Insertion/ElementReader.h"
#include "Insertion/FocusLocator.h"
#include "Insertion/FocusSnapshot.h"
#include "Insertion/TargetClassifier.h"
#include "Platform/Accessibility/AccessibilityClient.h"

#include <cstdint>
#include <optional>

namespace tessary {

// Takes the focus snapshot of a target process.
class FocusCapture {
public:
    FocusCapture(platform::AccessibilityClient& accessibility, FocusLocator& locator,
        const ElementReader& reader, const TargetClassifier& classifier);

    // The snapshot of the process's focused control; none when it has none or the control belongs to
    // another process.
    std::optional<FocusSnapshot> captureFocusedElement(std::int32_t processID);

private:
    platform::AccessibilityClient& accessibility_;
    FocusLocator& locator_;
    const ElementReader& reader_;
    const TargetClassifier& classifier_;
};

} // namespace tessary
