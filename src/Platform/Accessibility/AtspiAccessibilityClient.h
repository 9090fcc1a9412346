#pragma once

#include "Platform/Accessibility/AccessibilityClient.h"

namespace tessary::platform {

// The accessibility client over AT-SPI2 (libatspi) on the accessibility bus. Roles are AT-SPI role names;
// AT-SPI's character offsets (code points) are converted to UTF-16 units. An application's focused
// element is the focused element of its active window, found by a bounded walk over that window. AT-SPI
// has no subrole, protected-content flag, main window, text markers or per-process switch for text
// accessibility: those read as none, and enabling manual accessibility does nothing. It stays on the main
// thread: libatspi attaches every connection it opens, the ones to each application included, to the
// default main context, which the Qt main loop dispatches, so a call from another thread would race
// libatspi's own handlers.
class AtspiAccessibilityClient final : public AccessibilityClient {
public:
    AtspiAccessibilityClient();

    void setMessagingTimeout(std::chrono::milliseconds timeout) override;
    bool isTrusted() override;
    void requestTrust() override;
    AccessibilityQuery<AccessibilityElement> focusedElementOfApplication(std::int32_t processID) override;
    AccessibilityQuery<AccessibilityElement> focusedElementSystemWide() override;
    AccessibilityQuery<AccessibilityElement> focusedElementOfWindow(
        const AccessibilityElement& window) override;
    AccessibilityQuery<AccessibilityElement> focusedWindowOfApplication(std::int32_t processID) override;
    std::optional<AccessibilityElement> mainWindowOfApplication(std::int32_t processID) override;
    std::vector<AccessibilityElement> windowsOfApplication(std::int32_t processID) override;
    bool enableManualAccessibility(std::int32_t processID) override;
    std::optional<std::string> role(const AccessibilityElement& element) override;
    std::optional<std::string> subrole(const AccessibilityElement& element) override;
    std::optional<bool> protectedContent(const AccessibilityElement& element) override;
    std::optional<bool> isFocused(const AccessibilityElement& element) override;
    AccessibilityQuery<std::vector<AccessibilityElement>> children(
        const AccessibilityElement& element) override;
    std::optional<AccessibilityElement> parent(const AccessibilityElement& element) override;
    std::optional<AccessibilityElement> window(const AccessibilityElement& element) override;
    std::optional<std::string> value(const AccessibilityElement& element) override;
    std::optional<TextRange> selectedTextRange(const AccessibilityElement& element) override;
    std::optional<std::string> selectedText(const AccessibilityElement& element) override;
    std::optional<TextMarkerRange> selectedTextMarkerRange(const AccessibilityElement& element) override;
    std::optional<std::string> stringForTextMarkerRange(
        const AccessibilityElement& element, const TextMarkerRange& range) override;
    std::optional<std::string> identifier(const AccessibilityElement& element) override;
    std::optional<std::string> title(const AccessibilityElement& element) override;
    std::optional<ScreenRect> frame(const AccessibilityElement& element) override;
    std::optional<std::vector<AccessibilityAttribute>> attributeNames(
        const AccessibilityElement& element) override;
    bool supportsEditableText(const AccessibilityElement& element) override;
    std::optional<std::int32_t> processID(const AccessibilityElement& element) override;

private:
    bool available_ = false;
};

} // namespace tessary::platform
