#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessary::platform {

// Identifies a capture device for as long as the sound server runs. 0 is never a device.
using AudioDeviceID = std::uint32_t;

// One capture device as the sound server describes it.
struct AudioDeviceInfo {
    AudioDeviceID id = 0;
    // The display name (may be empty when the server gives none).
    std::string name;
    // The stable unique identifier (the server's device name).
    std::string uid;
    std::uint32_t inputChannels = 0;
    // The devices this one takes its input from, when it is a virtual device over others (a remap or
    // filter source over its master); empty for a device of its own.
    std::vector<AudioDeviceID> members;

    bool operator==(const AudioDeviceInfo&) const = default;
};

} // namespace tessary::platform
