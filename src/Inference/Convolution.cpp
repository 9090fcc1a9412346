#include "Inference/Convolution.h"

#include <algorithm>
#include <cassert>

namespace tessary::inference {

void depthwiseConv1d(const float* x, const float* w, const float* bias, float* out, std::int64_t channels,
    std::int64_t time, std::int64_t kernel, std::int64_t padLeft, std::int64_t padRight)
{
    const std::int64_t outTime = time + padLeft + padRight - kernel + 1;
    for (std::int64_t c = 0; c < channels; ++c) {
        const float* in = x + c * time;
        const float* taps = w + c * kernel;
        for (std::int64_t t = 0; t < outTime; ++t) {
            float sum = bias ? bias[c] : 0.0f;
            for (std::int64_t k = 0; k < kernel; ++k) {
                const std::int64_t source = t + k - padLeft;
                if (source >= 0 && source < time)
                    sum += taps[k] * in[source];
            }
            out[c * outTime + t] = sum;
        }
    }
}

namespace {

// One output channel, row by row: each tap adds its weight times the inputs it meets to the whole row, over
// the outputs whose inputs lie inside the image, so the inner loop has no bounds to test.
void convolveChannel(const float* x, const float* w, float bias, float* out, const Conv2dShape& s,
    std::int64_t firstInput, std::int64_t inputsPerGroup)
{
    const std::int64_t oh = s.outHeight();
    const std::int64_t ow = s.outWidth();
    for (std::int64_t y = 0; y < oh; ++y) {
        float* row = out + y * ow;
        std::fill_n(row, ow, bias);
        for (std::int64_t ci = 0; ci < inputsPerGroup; ++ci) {
            const float* plane = x + (firstInput + ci) * s.height * s.width;
            const float* taps = w + ci * s.kernel * s.kernel;
            for (std::int64_t ky = 0; ky < s.kernel; ++ky) {
                const std::int64_t iy = y * s.stride + ky - s.padding;
                if (iy < 0 || iy >= s.height)
                    continue;
                for (std::int64_t kx = 0; kx < s.kernel; ++kx) {
                    // Outputs xo read input xo · stride + kx − padding, inside [0, width) for xo in [lo, hi).
                    const std::int64_t offset = kx - s.padding;
                    const std::int64_t lo = std::max<std::int64_t>(0, (s.stride - 1 - offset) / s.stride);
                    const std::int64_t last = s.width - 1 - offset;
                    const std::int64_t hi = last < 0 ? 0 : std::min(ow, last / s.stride + 1);
                    const float tap = taps[ky * s.kernel + kx];
                    const float* in = plane + iy * s.width + offset;
                    for (std::int64_t xo = lo; xo < hi; ++xo)
                        row[xo] += tap * in[xo * s.stride];
                }
            }
        }
    }
}

} // namespace

void conv2d(
    const float* x, const float* w, const float* bias, float* out, const Conv2dShape& shape, ThreadPool& pool)
{
    assert(shape.inChannels % shape.groups == 0 && shape.outChannels % shape.groups == 0);
    const std::int64_t inputsPerGroup = shape.inChannels / shape.groups;
    const std::int64_t outputsPerGroup = shape.outChannels / shape.groups;
    const std::int64_t planeSize = shape.outHeight() * shape.outWidth();
    const std::int64_t weightsPerOutput = inputsPerGroup * shape.kernel * shape.kernel;
    pool.parallelFor(shape.outChannels, 1, [&](std::int64_t begin, std::int64_t end) {
        for (std::int64_t co = begin; co < end; ++co) {
            const std::int64_t group = co / outputsPerGroup;
            convolveChannel(x, w + co * weightsPerOutput, bias ? bias[co] : 0.0f, out + co * planeSize, shape,
                group * inputsPerGroup, inputsPerGroup);
        }
    });
}

} // namespace tessary::inference
