#pragma once

#include <cstdint>

namespace tessary::inference {

// The geometry of a 2-D convolution over one image of channels × height × width. Weights are
// outChannels × (inChannels / groups) × kernel × kernel; groups == inChannels is a depthwise convolution.
struct Conv2dShape {
    std::int64_t inChannels = 1;
    std::int64_t height = 1;
    std::int64_t width = 1;
    std::int64_t outChannels = 1;
    std::int64_t kernel = 3;
    std::int64_t stride = 1;
    std::int64_t padding = 0;
    std::int64_t groups = 1;

    std::int64_t outHeight() const { return (height + 2 * padding - kernel) / stride + 1; }
    std::int64_t outWidth() const { return (width + 2 * padding - kernel) / stride + 1; }
};

} // namespace tessary::inference
