#pragma once

#include <cstdint>
#include <string>

namespace tessary {

// The spaces a dictated text needs where it meets the text around the caret.
class BoundarySpacing {
public:
    // Whether a space belongs between the UTF-16 unit before the joint (`after`) and the one after it
    // (`before`): not next to white space, not after an opening bracket or quote, not before closing
    // punctuation.
    static bool needsSpace(char16_t after, char16_t before);

    // The text with a leading and a trailing space where the caret at `selectionLocation` in `previous`
    // needs them. Unchanged for an empty text, a selection (length not 0) or a location outside `previous`.
    static std::string boundaryAdjustedText(const std::string& text, const std::string& previous,
        std::int64_t selectionLocation, std::int64_t selectionLength);
};

} // namespace tessary
