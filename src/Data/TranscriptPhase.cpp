#include "Data/TranscriptPhase.h"

namespace tessary {

std::string_view rawValue(TranscriptPhase phase)
{
    switch (phase) {
    case TranscriptPhase::queued:
        return "queued";
    case TranscriptPhase::transcribing:
        return "transcribing";
    case TranscriptPhase::polishing:
        return "polishing";
    }
    return "queued";
}

std::string_view statusWord(TranscriptPhase phase)
{
    switch (phase) {
    case TranscriptPhase::queued:
        return "WAITING…";
    case TranscriptPhase::transcribing:
        return "TRANSCRIBING…";
    case TranscriptPhase::polishing:
        return "CLEANING UP…";
    }
    return "WAITING…";
}

} // namespace tessary
