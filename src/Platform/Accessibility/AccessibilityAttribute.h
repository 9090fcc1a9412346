#pragma once

namespace tessary::platform {

// The attributes an element can offer; listing them tells what kind of control it behaves like.
enum class AccessibilityAttribute {
    role,
    value,
    selectedTextRange,
    selectedText,
    numberOfCharacters,
    insertionPointLineNumber,
    children,
    parent,
    window,
    identifier,
    frame,
    focused,
    title,
};

} // namespace tessary::platform
