#pragma once

#include "Inference/KernelTable.h"
#include "Inference/ThreadPool.h"

#include <cstdint>

namespace tessary::inference {

// Relative-position self-attention over a whole take: per head, softmax(((q + u)·kᵀ + shifted (q + v)·pᵀ) /
// √head size)·v over every key. q, k and v are length × width (heads side by side); positions holds the
// projected position rows, 2·length − 1 of them, where row r is distance length − 1 − r, so query i and key j
// use row length − 1 − i + j; u and v are the per-head content and position biases (heads × head size).
struct ParakeetRelativeAttention {
    const float* q;
    const float* k;
    const float* v;
    const float* positions;
    const float* contentBias;
    const float* positionBias;

    // Writes mixed (length × width). Blocks of queries of every head run in parallel, each over the keys in
    // blocks with a running softmax, so the memory each block uses does not grow with the length.
    void apply(float* mixed, std::int64_t length, std::int64_t width, std::int64_t heads, ThreadPool& pool,
        const KernelTable& kernels) const;
};

} // namespace tessary::inference
