#pragma once

#include "Audio/AudioInputDevice.h"
#include "Platform/Audio/AudioPlatform.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// How the rest of audio capture speaks about microphones: the picker's entries, the device a stored
// microphone name designates, the default input, a device's unique identifier, and whether the route a
// capture graph is bound to delivers the wanted device. Stateless: every call asks the platform afresh and
// blocks while it answers, so none is made from an audio thread.
class AudioInputDevices {
public:
    // The stored microphone setting that follows the system's default input.
    static constexpr std::string_view automaticName = "Automatic (system input)";
    // The older stored value with the same meaning.
    static constexpr std::string_view legacyDefaultName = "System default";

    explicit AudioInputDevices(platform::AudioPlatform& platform);

    // The input-capable devices with a name, in the system's order; equal names are kept.
    std::vector<AudioInputDevice> list() const;
    // The automatic entry followed by the given names, without any entry that means the automatic one.
    static std::vector<std::string> pickerNames(const std::vector<std::string>& names);
    std::optional<platform::AudioDeviceID> defaultInputID() const;
    // The first listed device of exactly that name; absent for the automatic names and the empty string
    // (callers then use the default input).
    std::optional<platform::AudioDeviceID> currentID(std::string_view name) const;
    std::optional<std::string> deviceUID(platform::AudioDeviceID id) const;
    // Whether the bound route delivers the wanted device: the same device, or a virtual device whose only
    // input-capable members, followed down, are the wanted device.
    bool routeContainsInput(
        std::optional<platform::AudioDeviceID> actual, std::optional<platform::AudioDeviceID> desired) const;

private:
    // The input-capable leaf devices behind a device; a cycle or a walk deeper than 8 levels gives nothing.
    std::set<platform::AudioDeviceID> inputMembers(
        platform::AudioDeviceID id, const std::set<platform::AudioDeviceID>& visited) const;
    bool hasInputChannels(platform::AudioDeviceID id) const;

    platform::AudioPlatform& platform_;
};

} // namespace tessary
