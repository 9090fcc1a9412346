#include "Inference/ParakeetEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tessary::inference {

namespace {

// Encoder steps map to feature frames 8 to 1, and a step depends on the frames of its neighbours only: a
// chunk of steps is subsampled from its frames and those of a few steps either side (whose outputs are
// dropped), starting on a multiple of 8 frames so its steps line up with the whole take's.
constexpr std::int64_t encoderFramesPerStep = 8;
constexpr std::int64_t encoderChunkSteps = 128;
constexpr std::int64_t encoderChunkContextSteps = 4;
constexpr std::int64_t encoderPositionRowGrain = 64;

} // namespace

ParakeetEncoder::ParakeetEncoder(const GGUFFile& file, const ParakeetHyperparameters& parameters)
    : m_parameters(parameters)
    , m_subsampling(file, parameters)
{
    m_layers.reserve(std::size_t(parameters.layerCount));
    for (std::int64_t i = 0; i < parameters.layerCount; ++i)
        m_layers.emplace_back(file, parameters, i);
}

std::vector<float> ParakeetEncoder::positions(std::int64_t length, ThreadPool& pool) const
{
    const std::int64_t d = m_parameters.modelWidth;
    std::vector<double> frequencies(static_cast<std::size_t>(d / 2));
    for (std::int64_t i = 0; i < d; i += 2)
        frequencies[std::size_t(i / 2)] = std::exp(-double(i) * std::log(10000.0) / double(d));
    std::vector<float> table(static_cast<std::size_t>((2 * length - 1) * d));
    pool.parallelFor(2 * length - 1, encoderPositionRowGrain, [&](std::int64_t begin, std::int64_t end) {
        for (std::int64_t row = begin; row < end; ++row) {
            const double distance = double(length - 1 - row);
            for (std::int64_t i = 0; i < d; i += 2) {
                const double angle = distance * frequencies[std::size_t(i / 2)];
                table[std::size_t(row * d + i)] = float(std::sin(angle));
                table[std::size_t(row * d + i + 1)] = float(std::cos(angle));
            }
        }
    });
    return table;
}

std::vector<float> ParakeetEncoder::subsample(
    const float* features, std::int64_t frames, ThreadPool& pool) const
{
    const std::int64_t steps = ParakeetHyperparameters::subsampledLength(frames);
    const std::int64_t d = m_parameters.modelWidth;
    const std::int64_t mels = m_parameters.melCount;
    std::vector<float> x(static_cast<std::size_t>(steps * d));
    for (std::int64_t chunk = 0; chunk < steps; chunk += encoderChunkSteps) {
        const std::int64_t chunkEnd = std::min(steps, chunk + encoderChunkSteps);
        const std::int64_t first = std::max<std::int64_t>(0, chunk - encoderChunkContextSteps);
        const std::int64_t last = chunkEnd + encoderChunkContextSteps;
        const std::int64_t firstFrame = first * encoderFramesPerStep;
        const std::int64_t frameCount = std::min(frames, last * encoderFramesPerStep) - firstFrame;
        const std::vector<float> part = m_subsampling.apply(features + firstFrame * mels, frameCount, pool);
        std::memcpy(x.data() + chunk * d, part.data() + (chunk - first) * d,
            std::size_t((chunkEnd - chunk) * d) * sizeof(float));
    }
    return x;
}

std::vector<float> ParakeetEncoder::encode(const float* features, std::int64_t frames, ThreadPool& pool) const
{
    std::vector<float> x = subsample(features, frames, pool);
    const std::int64_t d = m_parameters.modelWidth;
    const std::int64_t length = std::int64_t(x.size()) / d;
    if (length == 0)
        return x;
    if (m_parameters.scaleInput) {
        const float scale = std::sqrt(float(d));
        for (float& value : x)
            value *= scale;
    }
    const std::vector<float> table = positions(length, pool);
    ParakeetLayerBuffers buffers(length, d, m_parameters.feedForwardWidth);
    for (const ParakeetEncoderLayer& layer : m_layers)
        layer.apply(x.data(), length, table.data(), buffers, pool);
    return x;
}

} // namespace tessary::inference
