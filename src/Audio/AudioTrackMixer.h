#pragma once

#include <cstddef>
#include <deque>
#include <span>
#include <vector>

namespace tessary {

// Mixes several decoded tracks of one rate into one stream by summing them sample by sample. A stretch is
// handed out once every unfinished track has reached it; a finished track adds silence past its end.
// Leading silence is counted, not stored, and each stretch is taken from the front of the tracks, so a late
// track costs no memory for its start and each call costs what it hands out.
class AudioTrackMixer {
public:
    explicit AudioTrackMixer(std::size_t tracks);

    // Silence at the track's start, for a track that begins later than the others.
    void pad(std::size_t track, std::size_t frames);
    void add(std::size_t track, std::span<const float> samples);
    void finish(std::size_t track);

    // At most `most` frames of the mixed stretch that is complete now (may be empty); once every track
    // finished, the rest up to `most`.
    std::vector<float> takeMixed(std::size_t most);
    // Whether no frame is left to hand out.
    bool empty() const;

private:
    struct Track {
        std::size_t silence = 0;
        std::deque<float> samples;
        bool finished = false;

        std::size_t available() const { return silence + samples.size(); }
    };

    std::vector<Track> tracks_;
};

} // namespace tessary
