#include "Insertion/ElementReader.h"

#include "Platform/Accessibility/AccessibilityRoles.h"

#include <algorithm>
#include <array>

namespace tessary {

namespace {

constexpr int webAreaSearchLimit = 16;

constexpr std::array textControlAttributes { platform::AccessibilityAttribute::selectedTextRange,
    platform::AccessibilityAttribute::selectedText, platform::AccessibilityAttribute::numberOfCharacters,
    platform::AccessibilityAttribute::insertionPointLineNumber };

} // namespace

ElementReader::ElementReader(platform::AccessibilityClient& accessibility)
    : accessibility_(accessibility)
{
}

std::vector<std::string> ElementReader::roleDescriptor(const platform::AccessibilityElement& element) const
{
    std::vector<std::string> descriptor;
    if (auto role = accessibility_.role(element)) {
        descriptor.push_back(std::move(*role));
    }
    if (auto subrole = accessibility_.subrole(element)) {
        descriptor.push_back(std::move(*subrole));
    }
    return descriptor;
}

std::optional<std::string> ElementReader::valueString(const platform::AccessibilityElement& element) const
{
    return accessibility_.value(element);
}

std::optional<platform::TextRange> ElementReader::selectedRange(
    const platform::AccessibilityElement& element) const
{
    auto range = accessibility_.selectedTextRange(element);
    if (!range || range->location < 0 || range->length < 0) {
        return std::nullopt;
    }
    return range;
}

std::optional<std::string> ElementReader::selectedString(const platform::AccessibilityElement& element) const
{
    if (auto text = accessibility_.selectedText(element)) {
        return text;
    }
    if (auto markers = accessibility_.selectedTextMarkerRange(element)) {
        return accessibility_.stringForTextMarkerRange(element, *markers);
    }
    return std::nullopt;
}

std::optional<platform::AccessibilityElement> ElementReader::windowElement(
    const platform::AccessibilityElement& element) const
{
    return accessibility_.window(element);
}

std::optional<std::string> ElementReader::identifier(const platform::AccessibilityElement& element) const
{
    auto identifier = accessibility_.identifier(element);
    if (!identifier || identifier->empty()) {
        return std::nullopt;
    }
    return identifier;
}

std::optional<platform::ScreenRect> ElementReader::frame(const platform::AccessibilityElement& element) const
{
    return accessibility_.frame(element);
}

bool ElementReader::isWithinWebArea(const platform::AccessibilityElement& element) const
{
    std::optional<platform::AccessibilityElement> current = element;
    for (int tested = 0; tested < webAreaSearchLimit && current; ++tested) {
        if (accessibility_.role(*current) == platform::accessibility_roles::documentWeb) {
            return true;
        }
        current = accessibility_.parent(*current);
    }
    return false;
}

bool ElementReader::behavesLikeTextControl(const platform::AccessibilityElement& element) const
{
    auto names = accessibility_.attributeNames(element);
    if (!names) {
        return false;
    }
    return std::any_of(names->begin(), names->end(), [](platform::AccessibilityAttribute name) {
        return std::find(textControlAttributes.begin(), textControlAttributes.end(), name)
            != textControlAttributes.end();
    });
}

} // namespace tessary
