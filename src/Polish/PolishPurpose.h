#pragma once

namespace tessary {

// What a polish run rewrites: a dictated transcript, or text selected in another application.
enum class PolishPurpose { dictation, selection };

} // namespace tessary
