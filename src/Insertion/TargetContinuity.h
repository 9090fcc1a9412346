#pragma once

namespace tessary {

// How the live focus compares with the target captured at dictation start.
enum class TargetContinuity {
    // The same control is focused and its selection and value are as captured.
    verified,
    // The same control is focused, but the selection or value cannot be compared, or changed in a way that
    // does not prove a move.
    unverifiable,
    // The same control is focused, but its selection moved or its selected text differs.
    selectionChanged,
    // The captured control is no longer the focused one.
    elementChanged,
};

} // namespace tessary
