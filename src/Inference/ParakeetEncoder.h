#pragma once

#include "Inference/GGUFFile.h"
#include "Inference/ParakeetEncoderLayer.h"
#include "Inference/ParakeetEncoderWindowing.h"
#include "Inference/ParakeetHyperparameters.h"
#include "Inference/ParakeetSubsampling.h"
#include "Inference/ThreadPool.h"

#include <cstdint>
#include <vector>

namespace tessary::inference {

// The FastConformer encoder: subsampling by 8, the input scaled by √width, relative sinusoidal positions
// and the layers, over a whole take or in windows (see ParakeetEncoderWindowing).
class ParakeetEncoder {
public:
    ParakeetEncoder(const GGUFFile& file, const ParakeetHyperparameters& parameters,
        ParakeetEncoderWindowing windowing = {});

    // features: frames × mels. Returns subsampledLength(frames) × width values.
    std::vector<float> encode(const float* features, std::int64_t frames, ThreadPool& pool) const;

private:
    std::vector<float> encodeWhole(const float* features, std::int64_t frames, ThreadPool& pool) const;
    std::vector<float> positions(std::int64_t length) const;

    ParakeetHyperparameters m_parameters;
    ParakeetEncoderWindowing m_windowing;
    ParakeetSubsampling m_subsampling;
    std::vector<ParakeetEncoderLayer> m_layers;
};

} // namespace tessary::inference
