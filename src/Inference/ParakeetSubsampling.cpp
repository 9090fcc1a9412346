#include "Inference/ParakeetSubsampling.h"

#include "Inference/Conv2dShape.h"
#include "Inference/Convolution.h"
#include "Inference/ElementwiseOps.h"

#include <cblas.h>

namespace tessary::inference {

namespace {

constexpr std::int64_t subsamplingColumnGrain = 256;

std::int64_t subsamplingHalved(std::int64_t size)
{
    return (size + 1) / 2;
}

void subsamplingAddChannelBias(float* planes, const float* bias, std::int64_t channels, std::int64_t plane)
{
    if (!bias)
        return;
    for (std::int64_t c = 0; c < channels; ++c)
        for (std::int64_t i = 0; i < plane; ++i)
            planes[c * plane + i] += bias[c];
}

// out (channels × plane) = weights (channels × channels) · in (channels × plane), column slices over the
// pool.
void subsamplingPointwise(const float* weights, const float* in, float* out, std::int64_t channels,
    std::int64_t plane, ThreadPool& pool)
{
    pool.parallelFor(plane, subsamplingColumnGrain, [&](std::int64_t begin, std::int64_t end) {
        cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, int(channels), int(end - begin), int(channels),
            1.0f, weights, int(channels), in + begin, int(plane), 0.0f, out + begin, int(plane));
    });
}

} // namespace

ParakeetSubsampling::ParakeetSubsampling(const GGUFFile& file, const ParakeetHyperparameters& p)
    : m_mels(p.melCount)
    , m_channels(p.subsamplingChannels)
{
    const std::int64_t c = m_channels;
    const std::string prefix = "encoder.pre_encode.conv.";
    m_firstWeight = requireParakeetFloats(file, prefix + "0.weight", { c, 1, 3, 3 });
    m_firstBias = optionalParakeetFloats(file, prefix + "0.bias", { c });
    for (int s = 0; s < 2; ++s) {
        const std::string depthwise = prefix + std::to_string(2 + 3 * s);
        const std::string pointwise = prefix + std::to_string(3 + 3 * s);
        m_stages[s] = { requireParakeetFloats(file, depthwise + ".weight", { c, 1, 3, 3 }),
            optionalParakeetFloats(file, depthwise + ".bias", { c }),
            requireParakeetFloats(file, pointwise + ".weight", { c, c, 1, 1 }),
            optionalParakeetFloats(file, pointwise + ".bias", { c }) };
    }
    const std::int64_t width = subsamplingHalved(subsamplingHalved(subsamplingHalved(m_mels)));
    m_projection
        = ParakeetLinear::read(file, "encoder.pre_encode.out", p.modelWidth, c * width, p.activations);
}

std::vector<float> ParakeetSubsampling::apply(
    const float* features, std::int64_t frames, ThreadPool& pool) const
{
    // The filterbank's output holds one frame past the valid ones, the STFT's last, set to 0: the
    // convolutions run over it as well, and only the steps of the valid frames are kept.
    std::vector<float> input(features, features + frames * m_mels);
    input.resize(std::size_t((frames + 1) * m_mels), 0.0f);
    Conv2dShape shape { .inChannels = 1,
        .height = frames + 1,
        .width = m_mels,
        .outChannels = m_channels,
        .kernel = 3,
        .stride = 2,
        .padding = 1,
        .groups = 1 };
    std::vector<float> image(static_cast<std::size_t>(m_channels * shape.outHeight() * shape.outWidth()));
    conv2d(input.data(), m_firstWeight, m_firstBias, image.data(), shape, pool);
    relu(image.data(), image.data(), std::int64_t(image.size()));

    for (const Stage& stage : m_stages) {
        shape = { .inChannels = m_channels,
            .height = shape.outHeight(),
            .width = shape.outWidth(),
            .outChannels = m_channels,
            .kernel = 3,
            .stride = 2,
            .padding = 1,
            .groups = m_channels };
        const std::int64_t plane = shape.outHeight() * shape.outWidth();
        std::vector<float> depthwise(static_cast<std::size_t>(m_channels * plane));
        conv2d(image.data(), stage.depthwise, stage.depthwiseBias, depthwise.data(), shape, pool);
        image.resize(depthwise.size());
        subsamplingPointwise(stage.pointwise, depthwise.data(), image.data(), m_channels, plane, pool);
        subsamplingAddChannelBias(image.data(), stage.pointwiseBias, m_channels, plane);
        relu(image.data(), image.data(), std::int64_t(image.size()));
    }

    const std::int64_t computed = shape.outHeight();
    const std::int64_t steps = ParakeetHyperparameters::subsampledLength(frames);
    const std::int64_t width = shape.outWidth();
    std::vector<float> flat(static_cast<std::size_t>(steps * m_channels * width));
    for (std::int64_t t = 0; t < steps; ++t)
        for (std::int64_t c = 0; c < m_channels; ++c)
            for (std::int64_t f = 0; f < width; ++f)
                flat[std::size_t((t * m_channels + c) * width + f)]
                    = image[std::size_t((c * computed + t) * width + f)];
    std::vector<float> projected(static_cast<std::size_t>(steps * m_projection.outputs()));
    m_projection.apply(flat.data(), steps, projected.data(), pool);
    return projected;
}

} // namespace tessary::inference
