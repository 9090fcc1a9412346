#pragma once

#include "Platform/Sound/CueSound.h"

#include <memory>
#include <string>

namespace tessary::platform {

// Loads the application's short sound cues for playing through the desktop's sound output. Main thread
// only.
class CuePlayer {
public:
    virtual ~CuePlayer() = default;

    // Starts loading the WAV file at `path` (a file path, or a Qt resource path beginning with ":/").
    // Returns nothing when there is no such file; decoding may finish later, and a sound that fails to
    // decode reports isLoaded() false.
    virtual std::unique_ptr<CueSound> load(const std::string& path) = 0;
};

} // namespace tessary::platform
