#pragma once

#include <cstdint>
#include <string>

namespace tessary {

// The target of one typed insertion as the accessibility layer sees it: the questions the keystroke
// inserter asks before, while and after typing. Each answer is read live when asked. Main thread only.
class TypingTarget {
public:
    virtual ~TypingTarget() = default;

    // The desktop lets us read other applications' fields and post synthetic keys (asked without prompting).
    virtual bool accessibilityTrusted() = 0;
    // The target's process is a real one and is still the frontmost application.
    virtual bool isFrontmost() = 0;
    // A snapshot of the focused field was captured when the take began.
    virtual bool hasFocusSnapshot() = 0;
    // A window was captured instead of a field, and it is still the active window.
    virtual bool holdsCapturedWindow() = 0;
    // A window was captured instead of a field, and it or the window now active asks for a password.
    virtual bool isPasswordPromptWindow() = 0;
    // The captured field, or the control focused in the frontmost application, is a secure field.
    virtual bool touchesSecureField() = 0;
    // The captured field still has the focus (continuity verified or unverifiable), and it was safe at
    // capture and is safe now.
    virtual bool holdsCapturedSafeField() = 0;
    // The focused control is the captured field or the same kind of control in the same window; for a
    // captured window, that window is still the active one.
    virtual bool focusIsEquivalent() = 0;
    // After the delivery: the captured field, found again and safe, holds exactly its previous value
    // although `inserted` should have changed it.
    virtual bool readsBackUnchanged(const std::string& inserted, std::int64_t replacedSelectionLength) = 0;
};

} // namespace tessary
