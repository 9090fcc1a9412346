#pragma once

#include "Platform/Accessibility/AccessibilityClient.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessary::platform {

// A scriptable accessibility tree for tests. Tests build windows and elements, set their attributes,
// move the focus, recreate elements (a new element object for the same control) and make requests fail:
// a focus request fails with its error when that is not `success`, and with `noValue` when nothing is
// focused.
class FakeAccessibilityClient final : public AccessibilityClient {
public:
    using NodeID = std::size_t;

    // One element and what it answers. An absent attribute reads as none.
    struct Node {
        std::optional<std::string> role;
        std::optional<std::string> subrole;
        std::optional<bool> protectedContent;
        std::optional<bool> focused;
        std::optional<std::string> value;
        std::optional<TextRange> selectedTextRange;
        std::optional<std::string> selectedText;
        std::optional<TextMarkerRange> selectedTextMarkerRange;
        // What the element answers for its own selected marker range.
        std::optional<std::string> markerRangeText;
        std::optional<std::string> identifier;
        std::optional<std::string> title;
        std::optional<ScreenRect> frame;
        std::optional<std::vector<AccessibilityAttribute>> attributeNames;
        bool editableText = false;
        // Reported process; the owning application's process when unset.
        std::optional<std::int32_t> processID;
        AccessibilityError childrenError = AccessibilityError::success;

        // Tree structure, kept by the fake.
        std::int32_t owner = 0;
        std::optional<NodeID> parent;
        std::optional<NodeID> window;
        std::vector<NodeID> children;
        // The focused element a window reports.
        std::optional<NodeID> focusedElement;
        // Recreated or removed elements answer nothing.
        bool alive = true;
    };

    // What an application answers about its focus and windows.
    struct Application {
        std::optional<NodeID> focusedElement;
        AccessibilityError focusedElementError = AccessibilityError::success;
        std::optional<NodeID> focusedWindow;
        AccessibilityError focusedWindowError = AccessibilityError::success;
        std::optional<NodeID> mainWindow;
        std::vector<NodeID> windows;
    };

    NodeID addWindow(std::int32_t processID, std::optional<std::string> title = std::nullopt);
    NodeID addElement(NodeID parent, Node attributes);
    // Replaces the element by a new one with the same attributes and children in the same place.
    NodeID recreate(NodeID node);

    Node& node(NodeID node) { return nodes_.at(node); }
    AccessibilityElement element(NodeID node) const;
    Application& application(std::int32_t processID) { return applications_[processID]; }

    // Gives the element the keyboard focus: its application, its window and the desktop report it.
    void focus(NodeID node);

    std::optional<NodeID> systemWideFocus;
    AccessibilityError systemWideFocusError = AccessibilityError::success;
    bool trusted = true;
    bool acceptsManualAccessibility = true;

    // Requests seen, for tests that check what was asked.
    std::vector<std::chrono::milliseconds> timeoutsSet;
    std::vector<std::int32_t> manualAccessibilityRequests;
    std::size_t applicationFocusRequests = 0;
    std::size_t systemWideFocusRequests = 0;
    std::size_t trustRequests = 0;

    void setMessagingTimeout(std::chrono::milliseconds timeout) override;
    bool isTrusted() override { return trusted; }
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
    // The live node an element names, or null.
    const Node* find(const AccessibilityElement& element) const;
    std::optional<AccessibilityElement> elementOf(std::optional<NodeID> node) const;
    AccessibilityQuery<AccessibilityElement> answer(
        std::optional<NodeID> node, AccessibilityError error) const;

    std::map<NodeID, Node> nodes_;
    std::map<std::int32_t, Application> applications_;
    NodeID next_ = 1;
};

} // namespace tessary::platform
