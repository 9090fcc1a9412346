#pragma once

#include "Dictation/SoundCuePlayer.h"

#include <string>
#include <vector>

namespace tessary {

// Records the cues it is asked to play, for tests.
class FakeSoundCuePlayer final : public SoundCuePlayer {
public:
    void play(std::string_view cue) override { played.emplace_back(cue); }

    std::vector<std::string> played;
};

} // namespace tessary
