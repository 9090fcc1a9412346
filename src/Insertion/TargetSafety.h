#pragma once

namespace tessary {

// The class of a text insertion target.
enum class TargetSafety {
    // A text control that may receive text.
    safe,
    // A protected or secure text field: nothing may be inserted and nothing read.
    secure,
    // Neither could be established.
    unclassifiable,
};

} // namespace tessary
