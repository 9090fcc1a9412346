#include "Audio/AudioInputDevices.h"

namespace tessary {

using platform::AudioDeviceID;

AudioInputDevices::AudioInputDevices(platform::AudioPlatform& platform)
    : platform_(platform)
{
}

std::vector<AudioInputDevice> AudioInputDevices::list() const
{
    std::vector<AudioInputDevice> devices;
    for (const auto& device : platform_.devices()) {
        if (device.inputChannels > 0 && !device.name.empty()) {
            devices.push_back(AudioInputDevice { device.id, device.name });
        }
    }
    return devices;
}

std::vector<std::string> AudioInputDevices::pickerNames(const std::vector<std::string>& names)
{
    std::vector<std::string> entries { std::string(automaticName) };
    for (const auto& name : names) {
        if (name != automaticName && name != legacyDefaultName) {
            entries.push_back(name);
        }
    }
    return entries;
}

std::optional<AudioDeviceID> AudioInputDevices::defaultInputID() const
{
    auto id = platform_.defaultInputDevice();
    if (id == AudioDeviceID(0)) {
        return std::nullopt;
    }
    return id;
}

std::optional<AudioDeviceID> AudioInputDevices::currentID(std::string_view name) const
{
    if (name.empty() || name == automaticName || name == legacyDefaultName) {
        return std::nullopt;
    }
    for (const auto& device : list()) {
        if (device.name == name) {
            return device.id;
        }
    }
    return std::nullopt;
}

std::optional<std::string> AudioInputDevices::deviceUID(AudioDeviceID id) const
{
    auto device = platform_.device(id);
    if (!device) {
        return std::nullopt;
    }
    return device->uid;
}

bool AudioInputDevices::routeContainsInput(
    std::optional<AudioDeviceID> actual, std::optional<AudioDeviceID> desired) const
{
    if (!actual || !desired || *actual == 0 || *desired == 0) {
        return false;
    }
    if (*actual == *desired) {
        return true;
    }
    return inputMembers(*actual, {}) == std::set<AudioDeviceID> { *desired };
}

std::set<AudioDeviceID> AudioInputDevices::inputMembers(
    AudioDeviceID id, const std::set<AudioDeviceID>& visited) const
{
    constexpr std::size_t deepestWalk = 7;
    if (visited.contains(id) || visited.size() > deepestWalk) {
        return {};
    }
    auto device = platform_.device(id);
    if (device && !device->members.empty()) {
        auto inside = visited;
        inside.insert(id);
        std::set<AudioDeviceID> members;
        for (auto member : device->members) {
            members.merge(inputMembers(member, inside));
        }
        return members;
    }
    if (hasInputChannels(id)) {
        return { id };
    }
    return {};
}

bool AudioInputDevices::hasInputChannels(AudioDeviceID id) const
{
    auto device = platform_.device(id);
    return device && device->inputChannels > 0;
}

} // namespace tessary
