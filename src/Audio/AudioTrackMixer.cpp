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
    tracks_.at(track).silence += frames;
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

std::vector<float> AudioTrackMixer::takeMixed(std::size_t most)
{
    auto ready = std::numeric_limits<std::size_t>::max();
    std::size_t longest = 0;
    for (const auto& track : tracks_) {
        longest = std::max(longest, track.available());
        if (!track.finished) {
            ready = std::min(ready, track.available());
        }
    }
    if (ready == std::numeric_limits<std::size_t>::max()) {
        ready = longest;
    }
    ready = std::min(ready, most);
    std::vector<float> mixed(ready, 0.0f);
    for (auto& track : tracks_) {
        const auto silent = std::min(ready, track.silence);
        track.silence -= silent;
        const auto count = std::min(ready - silent, track.samples.size());
        for (std::size_t i = 0; i < count; ++i) {
            mixed[silent + i] += track.samples[i];
        }
        track.samples.erase(track.samples.begin(), track.samples.begin() + std::ptrdiff_t(count));
    }
    return mixed;
}

bool AudioTrackMixer::empty() const
{
    return std::all_of(
        tracks_.begin(), tracks_.end(), [](const Track& track) { return track.available() == 0; });
}

} // namespace tessary
