#pragma once

namespace tessary {

// The look of a dictation row's flip control: the labelled flip button, or a compact "↩" glyph button.
enum class AIButtonVariant { wide, compactUndo };

} // namespace tessary
