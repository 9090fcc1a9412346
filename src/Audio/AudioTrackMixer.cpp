#include "Audio/AudioTrackMixer.h"

#include <algorithm>
#include <limits>

namespace tessary {

AudioTrackMixer::AudioTrackMixer(std::size_t tracks)
    : tracks_(tracks)
{
}

void AudioTrackMixer::pad(std::size_t track, std::size_t frames)
{
    tracks_.at(track).samples.insert(tracks_.at(track).samples.end(), frames, 0.0f);
}

void AudioTrackMixer::add(std::size_t track, std::span<const float> samples)
{
    auto& buffer = tracks_.at(track).samples;
    buffer.insert(buffer.end(), samples.begin(), samples.end());
}

void AudioTrackMixer::finish(std::size_t track)
{
    tracks_.at(track).finished = true;
}

std::vector<float> AudioTrackMixer::takeMixed()
{
    auto ready = std::numeric_limits<std::size_t>::max();
    std::size_t longest = 0;
    for (const auto& track : tracks_) {
        longest = std::max(longest, track.samples.size());
        if (!track.finished) {
            ready = std::min(ready, track.samples.size());
        }
    }
    if (ready == std::numeric_limits<std::size_t>::max()) {
        ready = longest;
    }
    std::vector<float> mixed(ready, 0.0f);
    for (auto& track : tracks_) {
        auto count = std::min(ready, track.samples.size());
        for (std::size_t i = 0; i < count; ++i) {
            mixed[i] += track.samples[i];
        }
        track.samples.erase(track.samples.begin(), track.samples.begin() + std::ptrdiff_t(count));
    }
    return mixed;
}

} // namespace tessary
