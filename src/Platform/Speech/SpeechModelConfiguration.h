#pragma once

#include "Platform/Speech/ComputeUnits.h"

namespace tessary::platform {

// How one model part (or the runtime's base setting) is loaded.
struct SpeechModelConfiguration {
    ComputeUnits computeUnits = ComputeUnits::all;
    bool allowLowPrecisionAccumulationOnGPU = false;

    bool operator==(const SpeechModelConfiguration&) const = default;
};

} // namespace tessary::platform
