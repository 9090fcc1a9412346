#pragma once

#include "Inference/AffineGroups.h"
#include "Inference/HalfFloat.h"

#include <cstdint>

namespace tessary::inference {

// Reads one scale or bias of an affine-quantised matrix as f32.
inline float groupValue(
    const AffineGroups& groups, const std::byte* base, std::int64_t row, std::int64_t group)
{
    const std::int64_t index = row * groups.groupsPerRow + group;
    switch (groups.scaleType) {
    case ElementType::F16:
        return halfToFloat(loadU16(base + index * 2));
    case ElementType::BF16:
        return bf16ToFloat(loadU16(base + index * 2));
    default: {
        float value;
        std::memcpy(&value, base + index * 4, sizeof value);
        return value;
    }
    }
}

} // namespace tessary::inference
