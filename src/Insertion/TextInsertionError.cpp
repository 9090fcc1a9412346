#include "Insertion/TextInsertionError.h"

namespace tessary {

namespace {

const char* sentence(TextInsertionError::Case errorCase)
{
    using Case = TextInsertionError::Case;
    switch (errorCase) {
    case Case::noFocus:
        return "No focused text field found.";
    case Case::sensitiveField:
        return "Cannot paste into a sensitive field.";
    case Case::pasteboardLost:
        return "Clipboard write failed unexpectedly.";
    case Case::accessibilityDenied:
        return "Tessary needs Accessibility permission. Open Settings → Accessibility and enable Tessary.";
    case Case::targetUnavailable:
        return "The app where dictation started is no longer available.";
    case Case::insertionUnverified:
        return "Tessary couldn\u2019t confirm the paste. The transcript is available in History.";
    case Case::deliveryUncertain:
        return "Tessary couldn\u2019t verify delivery. The transcript is available in History.";
    case Case::typingFailed:
        return "Typing the text failed unexpectedly. The transcript is available in History.";
    case Case::passwordPrompt:
        return "Tessary doesn\u2019t type into password prompts.";
    }
    return "Text insertion failed.";
}

} // namespace

TextInsertionError::TextInsertionError(Case errorCase)
    : std::runtime_error(sentence(errorCase))
    , case_(errorCase)
{
}

} // namespace tessary
