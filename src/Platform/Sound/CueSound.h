#pragma once

namespace tessary::platform {

// One short sound loaded for playing again and again. Main thread only.
class CueSound {
public:
    virtual ~CueSound() = default;

    // False once the sound turned out not to decode; such a sound never plays.
    virtual bool isLoaded() const = 0;
    virtual bool isPlaying() const = 0;
    // 0…1 of full scale.
    virtual void setVolume(float volume) = 0;
    virtual void stop() = 0;
    // Plays from the beginning.
    virtual void play() = 0;
};

} // namespace tessary::platform
