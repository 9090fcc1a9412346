#pragma once

#include "Platform/Accessibility/TextRange.h"

#include <optional>
#include <string>

namespace tessary {

// What is known about a focused element that is not the captured element object but may be the same
// field, recreated by its application.
struct FieldRebinding {
    bool identifierMatches = false;
    bool frameMatches = false;
    std::optional<std::string> capturedValue;
    std::optional<std::string> liveValue;
    std::optional<platform::TextRange> capturedRange;
    std::optional<platform::TextRange> liveRange;
    std::optional<std::string> capturedSelectedText;
    std::optional<std::string> liveSelectedText;
};

// Whether the evidence lets the live element stand for the captured field: the identifier or the frame
// matches, the values are present and equal, and the selections agree. Without a captured range the
// selected texts must agree and the captured one must be empty or occur exactly once in the captured
// value, so that it pins one place in the field.
bool canRebindField(const FieldRebinding& evidence);

} // namespace tessary
