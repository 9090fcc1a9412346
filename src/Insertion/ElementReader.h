#pragma once

#include "Platform/Accessibility/AccessibilityClient.h"

#include <optional>
#include <string>
#include <vector>

namespace tessary {

// Reads one element's attributes as text insertion interprets them. Every failed or mistyped read answers
// none (or false, or an empty list); nothing throws.
class ElementReader {
public:
    explicit ElementReader(platform::AccessibilityClient& accessibility);

    // Role, then subrole, each only when readable.
    std::vector<std::string> roleDescriptor(const platform::AccessibilityElement& element) const;
    std::optional<std::string> valueString(const platform::AccessibilityElement& element) const;
    // The selected range, only when its location and length are both 0 or more.
    std::optional<platform::TextRange> selectedRange(const platform::AccessibilityElement& element) const;
    // The selected text, else the text of the selected marker range.
    std::optional<std::string> selectedString(const platform::AccessibilityElement& element) const;
    std::optional<platform::AccessibilityElement> windowElement(
        const platform::AccessibilityElement& element) const;
    // The identifier, only when not empty.
    std::optional<std::string> identifier(const platform::AccessibilityElement& element) const;
    std::optional<platform::ScreenRect> frame(const platform::AccessibilityElement& element) const;
    // Whether the element or one of its 15 nearest ancestors is web content.
    bool isWithinWebArea(const platform::AccessibilityElement& element) const;
    // Whether the element offers any attribute that only text controls have.
    bool behavesLikeTextControl(const platform::AccessibilityElement& element) const;

private:
    platform::AccessibilityClient& accessibility_;
};

} // namespace tessary
