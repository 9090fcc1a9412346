#pragma once

#include "Platform/Audio/AudioDeviceInfo.h"

#include <string>

namespace tessary {

// One input-capable device of the microphone picker; identified by `id`.
struct AudioInputDevice {
    platform::AudioDeviceID id = 0;
    // The display name, never empty.
    std::string name;

    bool operator==(const AudioInputDevice&) const = default;
};

} // namespace tessary
