#pragma once

#include <string_view>

namespace tessary {

// Plays the pill's sound cues ("record-start", "record-stop", "insert-recovery") when sounds are on.
class SoundCuePlayer {
public:
    virtual ~SoundCuePlayer() = default;

    virtual void play(std::string_view cue) = 0;
};

} // namespace tessary
