#pragma once

#include "Insertion/BoundarySpacing.h"
#include "Insertion/ContinuityCheck.h"
#include "Insertion/DeliveryReadback.h"
#include "Insertion/ElementReader.h"
#include "Insertion/FieldRebinding.h"
#include "Insertion/FocusCapture.h"
#include "Insertion/FocusLocator.h"
#include "Insertion/FocusMatcher.h"
#include "Insertion/FocusSnapshot.h"
#include "Insertion/FocusTreeLog.h"
#include "Insertion/ManualAccessibility.h"
#include "Insertion/ReadbackResult.h"
#include "Insertion/SelectedText.h"
#include "Insertion/SelectionReader.h"
#include "Insertion/TargetClassifier.h"
#include "Insertion/TargetContinuity.h"
#include "Insertion/TargetSafety.h"
#include "Platform/Accessibility/AccessibilityClient.h"
#include "Platform/Workspace/Workspace.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

// The accessibility checks of text insertion: capturing the focused text control of a target, classifying
// it, finding it again at delivery, judging whether it is still the same, reading a delivery back, reading
// the selection and spacing a text at the caret. The application holds one, on the main thread; its
// process-wide state is whether the messaging time-out was set and which processes were asked for manual
// accessibility. No operation throws: every failed accessibility read counts as an absent value.
class InsertionVerifier {
public:
    using FocusSnapshot = tessary::FocusSnapshot;
    using TargetSafety = tessary::TargetSafety;
    using TargetContinuity = tessary::TargetContinuity;
    using Result = ReadbackResult;
    using Element = platform::AccessibilityElement;
    using SelectedText = tessary::SelectedText;

    InsertionVerifier(platform::AccessibilityClient& accessibility, platform::Workspace& workspace);
    InsertionVerifier(const InsertionVerifier&) = delete;
    InsertionVerifier& operator=(const InsertionVerifier&) = delete;

    // Whether this process may read other applications' fields and post synthetic keys (asked without
    // prompting the user).
    bool isProcessTrusted() { return accessibility_.isTrusted(); }

    // Capture and lookup.
    void applyMessagingTimeout() { locator_.applyMessagingTimeout(); }
    std::optional<platform::RunningApplication> frontmostApplication()
    {
        return locator_.frontmostApplication();
    }
    // Whether `processID` names a real process that owns the frontmost application.
    bool isFrontmost(std::int32_t processID);
    std::string focusedWindowTitle(std::int32_t processID) { return locator_.focusedWindowTitle(processID); }
    std::optional<FocusSnapshot> captureFocusedElement(std::int32_t processID)
    {
        return capture_.captureFocusedElement(processID);
    }
    std::optional<Element> copyFocusedElement(std::optional<std::int32_t> processID)
    {
        return locator_.copyFocusedElement(processID);
    }
    Element resolvedFocusedControl(const Element& element)
    {
        return locator_.resolvedFocusedControl(element);
    }
    std::optional<Element> focusedWindow(std::int32_t processID) { return locator_.focusedWindow(processID); }
    bool exposesNoFocus(std::int32_t processID) { return locator_.exposesNoFocus(processID); }
    bool focusedWindowIsCurrent(const std::optional<Element>& window, std::int32_t processID)
    {
        return locator_.focusedWindowIsCurrent(window, processID);
    }
    void enableTextAccessibility(std::int32_t processID, bool chromium)
    {
        manualAccessibility_.enableTextAccessibility(processID, chromium);
    }

    // Attribute readers.
    std::vector<std::string> roleDescriptor(const Element& element) const
    {
        return reader_.roleDescriptor(element);
    }
    std::optional<std::string> valueString(const Element& element) const
    {
        return reader_.valueString(element);
    }
    std::optional<platform::TextRange> selectedRange(const Element& element) const
    {
        return reader_.selectedRange(element);
    }
    std::optional<std::string> selectedString(const Element& element) const
    {
        return reader_.selectedString(element);
    }
    std::optional<Element> windowElement(const Element& element) const
    {
        return reader_.windowElement(element);
    }
    std::optional<std::string> identifier(const Element& element) const
    {
        return reader_.identifier(element);
    }
    std::optional<platform::ScreenRect> frame(const Element& element) const { return reader_.frame(element); }
    bool isWithinWebArea(const Element& element) const { return reader_.isWithinWebArea(element); }
    bool behavesLikeTextControl(const Element& element) const
    {
        return reader_.behavesLikeTextControl(element);
    }

    // Matching a snapshot against the live focus.
    std::optional<Element> matchingFocusedElement(const FocusSnapshot& snapshot)
    {
        return matcher_.matchingFocusedElement(snapshot);
    }
    static bool canRebindField(const FieldRebinding& evidence) { return tessary::canRebindField(evidence); }
    std::optional<Element> matchingDeliveryElement(const FocusSnapshot& snapshot)
    {
        return matcher_.matchingDeliveryElement(snapshot);
    }
    bool isEquivalentElement(const FocusSnapshot& snapshot) { return matcher_.isEquivalentElement(snapshot); }

    // Checks.
    TargetSafety targetSafety(const Element& element) const { return classifier_.targetSafety(element); }
    TargetSafety targetSafety(const std::optional<FocusSnapshot>& snapshot)
    {
        return continuity_.targetSafety(snapshot);
    }
    TargetContinuity continuity(const FocusSnapshot& snapshot) { return continuity_.continuity(snapshot); }
    static Result deliveryReadback(const std::optional<std::string>& previous,
        const std::optional<std::string>& current, const std::string& inserted,
        std::optional<std::int64_t> selectionLocation, std::int64_t replacedSelectionLength,
        const std::optional<std::string>& selectedText)
    {
        return DeliveryReadback::deliveryReadback(
            previous, current, inserted, selectionLocation, replacedSelectionLength, selectedText);
    }
    // Reads the snapshot's field back after `inserted` replaced `replacedSelectionLength` units.
    Result readBackDelivery(const std::optional<FocusSnapshot>& snapshot, const std::string& inserted,
        std::int64_t replacedSelectionLength)
    {
        return readback_.readBack(snapshot, inserted, replacedSelectionLength);
    }

    // Selection capture.
    std::optional<SelectedText> selectedText(const AppContext& context)
    {
        return selection_.selectedText(context);
    }
    bool selectionIsCurrent(const SelectedText& selected) { return selection_.selectionIsCurrent(selected); }

    // Text edges.
    static bool needsSpace(char16_t after, char16_t before)
    {
        return BoundarySpacing::needsSpace(after, before);
    }
    static std::string boundaryAdjustedText(const std::string& text, const std::string& previous,
        std::int64_t selectionLocation, std::int64_t selectionLength)
    {
        return BoundarySpacing::boundaryAdjustedText(text, previous, selectionLocation, selectionLength);
    }

    // Diagnostics.
    void logFocusedWindowTree(std::int32_t processID) { treeLog_.logFocusedWindowTree(processID); }

private:
    platform::AccessibilityClient& accessibility_;
    ElementReader reader_;
    TargetClassifier classifier_;
    FocusLocator locator_;
    FocusCapture capture_;
    FocusMatcher matcher_;
    ContinuityCheck continuity_;
    DeliveryReadback readback_;
    SelectionReader selection_;
    ManualAccessibility manualAccessibility_;
    FocusTreeLog treeLog_;
};

} // namespace tessary
