#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace tessary {

// Mixes several decoded tracks of one rate into one stream by summing them sample by sample. A stretch is
// handed out once every unfinished track has reached it; a finished track adds silence past its end.
class AudioTrackMixer {
public:
    explicit AudioTrackMixer(std::size_t tracks);

    // Silence at the track's start, for a track that begins later than the others.
    void pad(std::size_t track, std::size_t frames);
    void add(std::size_t track, std::span<const float> samples);
    void finish(std::size_t track);

    // The mixed stretch that is complete now (may be empty); once every track finished, all the rest.
    std::vector<float> takeMixed();

private:
    struct Track {
        std::vector<float> samples;
        bool finished = false;
    };

    std::vector<Track> tracks_;
};

} // namespace tessary
