#pragma once

namespace tessary {

// Receives the level of every converted chunk of the live input, on the audio thread or the capture
// fallback's delivery thread: a value from 0 to 1, normalised between -54 and -22 dB. Must not block
// beyond a short lock.
class AudioSampleSink {
public:
    virtual ~AudioSampleSink() = default;

    virtual void receiveLevel(float level) = 0;
};

} // namespace tessary
