#pragma once

#include "Insertion/TargetSafety.h"
#include "Platform/Accessibility/AccessibilityElement.h"
#include "Platform/Accessibility/ScreenRect.h"
#include "Platform/Accessibility/TextMarkerRange.h"
#include "Platform/Accessibility/TextRange.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

// The focused text control of a target process as captured at dictation start. Ranges are in UTF-16
// units. The value, the selected marker range and the selected text are captured only for a safe
// control, so a secure field's snapshot never holds its content. Never changed after capture.
struct FocusSnapshot {
    platform::AccessibilityElement element;
    std::optional<std::string> value;
    bool isWebContent = false;
    TargetSafety capturedSafety = TargetSafety::unclassifiable;
    std::int32_t processID = 0;
    std::int64_t selectedRangeLocation = 0;
    std::int64_t selectedRangeLength = 0;
    bool selectedRangeIsAvailable = false;
    std::optional<platform::TextMarkerRange> selectedMarkerRange;
    std::optional<std::string> selectedContent;
    // Role, then subrole, each present only when readable.
    std::vector<std::string> roleDescriptor;
    std::optional<platform::AccessibilityElement> windowElement;
    std::optional<std::string> identifier;
    std::optional<platform::ScreenRect> frame;

    // The captured selected range, when the control reported one.
    std::optional<platform::TextRange> selectedRange() const
    {
        if (!selectedRangeIsAvailable) {
            return std::nullopt;
        }
        return platform::TextRange { selectedRangeLocation, selectedRangeLength };
    }
};

} // namespace tessary
