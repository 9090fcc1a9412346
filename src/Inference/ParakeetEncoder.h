#pragma once

#include "Inference/GGUFFile.h"
#include "Inference/ParakeetEncoderLayer.h"
#include "Inference/ParakeetHyperparameters.h"
#include "Inference/ParakeetSubsampling.h"
#include "Inference/ThreadPool.h"

#include <cstdint>
#include <vector>

namespace tessary::inference {

// The FastConformer encoder: subsampling by 8, the input scaled by √width when the model says so, relative
// sinusoidal positions and the layers, every step attending to the whole take. The subsampling runs in
// chunks of steps, each with enough frames around it that its steps are those of the whole take.
class ParakeetEncoder {
public:
    ParakeetEncoder(const GGUFFile& file, const ParakeetHyperparameters& parameters);

    // features: frames × mels. Returns subsampledLength(frames) × width values.
    std::vector<float> encode(const float* features, std::int64_t frames, ThreadPool& pool) const;

private:
    std::vector<float> subsample(const float* features, std::int64_t frames, ThreadPool& pool) const;
    std::vector<float> positions(std::int64_t length, ThreadPool& pool) const;

    ParakeetHyperparameters m_parameters;
    ParakeetSubsampling m_subsampling;
    std::vector<ParakeetEncoderLayer> m_layers;
};

} // namespace tessary::inference
