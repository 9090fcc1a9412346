#pragma once

namespace tessary {

// What a polish is for: a dictated transcript, or text selected in another application.
enum class PolishPurpose { dictation, selection };

} // namespace tessary
