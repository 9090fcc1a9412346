#pragma once

#include <string_view>

namespace tessary {

// The stage of an unfinished file transcription; in memory only.
enum class TranscriptPhase { queued, transcribing, polishing };

std::string_view rawValue(TranscriptPhase phase);
// The word the status line shows for the phase: "WAITING…", "TRANSCRIBING…", "CLEANING UP…".
std::string_view statusWord(TranscriptPhase phase);

} // namespace tessary
