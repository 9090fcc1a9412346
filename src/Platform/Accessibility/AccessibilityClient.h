#pragma once

#include "Platform/Accessibility/AccessibilityAttribute.h"
#include "Platform/Accessibility/AccessibilityElement.h"
#include "Platform/Accessibility/AccessibilityQuery.h"
#include "Platform/Accessibility/ScreenRect.h"
#include "Platform/Accessibility/TextMarkerRange.h"
#include "Platform/Accessibility/TextRange.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessary::platform {

// The accessibility service's view of other processes' user interfaces. Every read is synchronous, is
// bounded by the messaging time-out and answers none on any failure; none of them throws. Text ranges are
// in UTF-16 code units whatever the service counts in. Used on the main thread only.
class AccessibilityClient {
public:
    virtual ~AccessibilityClient() = default;

    // Bounds every later request to any element.
    virtual void setMessagingTimeout(std::chrono::milliseconds timeout) = 0;

    // Whether the service may be used: the accessibility bus is enabled, and synthetic input and global key
    // observation are available.
    virtual bool isTrusted() = 0;
    // Asks for the service to be enabled.
    virtual void requestTrust() = 0;

    // The focused element, asked of an application, of the whole desktop, or of one window.
    virtual AccessibilityQuery<AccessibilityElement> focusedElementOfApplication(std::int32_t processID) = 0;
    virtual AccessibilityQuery<AccessibilityElement> focusedElementSystemWide() = 0;
    virtual AccessibilityQuery<AccessibilityElement> focusedElementOfWindow(
        const AccessibilityElement& window)
        = 0;

    // An application's windows: the focused one, the main one, and all of them.
    virtual AccessibilityQuery<AccessibilityElement> focusedWindowOfApplication(std::int32_t processID) = 0;
    virtual std::optional<AccessibilityElement> mainWindowOfApplication(std::int32_t processID) = 0;
    virtual std::vector<AccessibilityElement> windowsOfApplication(std::int32_t processID) = 0;

    // Asks an application to expose its text controls; true when it accepted.
    virtual bool enableManualAccessibility(std::int32_t processID) = 0;

    virtual std::optional<std::string> role(const AccessibilityElement& element) = 0;
    virtual std::optional<std::string> subrole(const AccessibilityElement& element) = 0;
    // Whether the element declares its content protected from reading.
    virtual std::optional<bool> protectedContent(const AccessibilityElement& element) = 0;
    virtual std::optional<bool> isFocused(const AccessibilityElement& element) = 0;
    virtual AccessibilityQuery<std::vector<AccessibilityElement>> children(
        const AccessibilityElement& element)
        = 0;
    virtual std::optional<AccessibilityElement> parent(const AccessibilityElement& element) = 0;
    // The window that holds the element.
    virtual std::optional<AccessibilityElement> window(const AccessibilityElement& element) = 0;
    // The element's text as a string; none for an element whose value is not text.
    virtual std::optional<std::string> value(const AccessibilityElement& element) = 0;
    virtual std::optional<TextRange> selectedTextRange(const AccessibilityElement& element) = 0;
    // The selected text; empty at a caret.
    virtual std::optional<std::string> selectedText(const AccessibilityElement& element) = 0;
    virtual std::optional<TextMarkerRange> selectedTextMarkerRange(const AccessibilityElement& element) = 0;
    virtual std::optional<std::string> stringForTextMarkerRange(
        const AccessibilityElement& element, const TextMarkerRange& range)
        = 0;
    virtual std::optional<std::string> identifier(const AccessibilityElement& element) = 0;
    virtual std::optional<std::string> title(const AccessibilityElement& element) = 0;
    virtual std::optional<ScreenRect> frame(const AccessibilityElement& element) = 0;
    // The attributes the element offers; none when they cannot be listed.
    virtual std::optional<std::vector<AccessibilityAttribute>> attributeNames(
        const AccessibilityElement& element)
        = 0;
    // Whether the element's text can be edited through the service.
    virtual bool supportsEditableText(const AccessibilityElement& element) = 0;
    virtual std::optional<std::int32_t> processID(const AccessibilityElement& element) = 0;
};

} // namespace tessary::platform
