#pragma once

#include "Inference/Conv2dShape.h"
#include "Inference/ThreadPool.h"

#include <cstdint>

namespace tessary::inference {

// Depthwise 1-D convolution, stride 1: x is channels × time, w channels × kernel, out channels ×
// (time + padLeft + padRight − kernel + 1). `bias` may be null.
void depthwiseConv1d(const float* x, const float* w, const float* bias, float* out, std::int64_t channels,
    std::int64_t time, std::int64_t kernel, std::int64_t padLeft, std::int64_t padRight);

// 2-D convolution with zero padding (3×3 strided, depthwise, 1×1, ...); output channels split over the pool.
// `bias` may be null.
void conv2d(const float* x, const float* w, const float* bias, float* out, const Conv2dShape& shape,
    ThreadPool& pool);

} // namespace tessary::inference
