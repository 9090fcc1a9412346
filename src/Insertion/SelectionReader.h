#pragma once

#include "Insertion/ContinuityCheck.h"
#include "Insertion/ElementReader.h"
#include "Insertion/FocusLocator.h"
#include "Insertion/FocusMatcher.h"
#include "Insertion/SelectedText.h"
#include "Insertion/TargetClassifier.h"
#include "Platform/Accessibility/AccessibilityClient.h"

#include <optional>

namespace tessary {

// Reads the text selected in a captured target, and decides later whether that selection is still the one
// on screen, so that a rewritten selection may replace it.
class SelectionReader {
public:
    SelectionReader(platform::AccessibilityClient& accessibility, FocusLocator& locator,
        FocusMatcher& matcher, const ElementReader& reader, const TargetClassifier& classifier,
        ContinuityCheck& continuity);

    // The selection of the context's safe field: its selected text, the text of its selected markers, else
    // the captured range of its live value. None when that is empty after trimming white space.
    std::optional<SelectedText> selectedText(const AppContext& context);
    // Whether the selection is still frontmost, focused, safe and unchanged.
    bool selectionIsCurrent(const SelectedText& selected);

private:
    std::optional<std::string> readSelection(
        const FocusSnapshot& snapshot, const platform::AccessibilityElement& field);
    bool isSecure(const platform::AccessibilityElement& field);

    platform::AccessibilityClient& accessibility_;
    FocusLocator& locator_;
    FocusMatcher& matcher_;
    const ElementReader& reader_;
    const TargetClassifier& classifier_;
    ContinuityCheck& continuity_;
};

} // namespace tessary
