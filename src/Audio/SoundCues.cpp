#include "Audio/SoundCues.h"

#include "App/AppState.h"

namespace tessary {

SoundCues::SoundCues(platform::CuePlayer& player, const AppState& state)
    : player_(player)
    , state_(state)
{
}

void SoundCues::prepare()
{
    for (auto name : { recordStart, recordStop, insertRecovery }) {
        loaded(name);
    }
}

void SoundCues::play(std::string_view name)
{
    if (!state_.soundsEnabled()) {
        return;
    }
    platform::CueSound* sound = loaded(name);
    if (sound == nullptr) {
        return;
    }
    sound->setVolume(volume(name));
    // A repeated cue starts again instead of overlapping itself.
    if (sound->isPlaying()) {
        sound->stop();
    }
    sound->play();
}

std::string SoundCues::resourcePath(std::string_view name)
{
    return ":/sounds/" + std::string(name) + ".wav";
}

float SoundCues::volume(std::string_view name)
{
    return name == insertRecovery ? 0.3f : 0.6f;
}

platform::CueSound* SoundCues::loaded(std::string_view name)
{
    if (auto found = cache_.find(name); found != cache_.end()) {
        if (found->second->isLoaded()) {
            return found->second.get();
        }
        // It did not decode after all: not kept, so the next use tries again.
        cache_.erase(found);
    }
    auto sound = player_.load(resourcePath(name));
    if (!sound || !sound->isLoaded()) {
        return nullptr;
    }
    return cache_.emplace(std::string(name), std::move(sound)).first->second.get();
}

} // namespace tessary
