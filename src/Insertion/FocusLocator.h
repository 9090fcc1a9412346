#pragma once

#include "Insertion/TargetClassifier.h"
#include "Platform/Accessibility/AccessibilityClient.h"
#include "Platform/Workspace/Workspace.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessary {

// Finds the focused control and the focused window of a process. The first query of the process sets the
// accessibility messaging time-out; every walk over another application's tree is bounded.
class FocusLocator {
public:
    FocusLocator(platform::AccessibilityClient& accessibility, platform::Workspace& workspace,
        const TargetClassifier& classifier);

    // Sets the messaging time-out, once per locator.
    void applyMessagingTimeout();

    std::optional<platform::RunningApplication> frontmostApplication();
    // The frontmost application's process, or none.
    std::optional<std::int32_t> frontmostProcessID();

    // The focused control of the process, or of the frontmost application when none is given.
    std::optional<platform::AccessibilityElement> copyFocusedElement(std::optional<std::int32_t> processID);
    // The process shows accessibility no focused object at all: it has no accessible application, or its
    // application has no active window or nothing focused in it. False while the application is busy.
    bool exposesNoFocus(std::int32_t processID);
    // The element itself, or a focused text control found inside it when the element is unclassifiable.
    platform::AccessibilityElement resolvedFocusedControl(const platform::AccessibilityElement& element);

    std::optional<platform::AccessibilityElement> focusedWindow(std::int32_t processID);
    bool focusedWindowIsCurrent(
        const std::optional<platform::AccessibilityElement>& window, std::int32_t processID);
    // The title of the application's focused window; empty when it has none.
    std::string focusedWindowTitle(std::int32_t processID);

private:
    platform::AccessibilityClient& accessibility_;
    platform::Workspace& workspace_;
    const TargetClassifier& classifier_;
    bool timeoutApplied_ = false;
};

} // namespace tessary
