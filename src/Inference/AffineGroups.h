#pragma once

#include "Inference/ElementType.h"

#include <cstddef>
#include <cstdint>

namespace tessary::inference {

// The per-group scales and biases of an affine-quantised matrix: one of each per `groupSize` values of a row,
// stored row after row in `scaleType` (F32, F16 or BF16).
struct AffineGroups {
    const std::byte* scales = nullptr;
    const std::byte* biases = nullptr;
    ElementType scaleType = ElementType::F32;
    std::int64_t groupSize = 0;
    std::int64_t groupsPerRow = 0;
};

} // namespace tessary::inference
