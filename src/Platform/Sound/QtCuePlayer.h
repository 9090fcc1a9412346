#pragma once

#include "Platform/Sound/CuePlayer.h"

namespace tessary::platform {

// Sound cues through Qt Multimedia's QSoundEffect, which decodes a WAV file once (asynchronously) and plays
// it with low latency.
class QtCuePlayer final : public CuePlayer {
public:
    std::unique_ptr<CueSound> load(const std::string& path) override;
};

} // namespace tessary::platform
