#pragma once

#include "Inference/GGUFFile.h"
#include "Inference/ParakeetHyperparameters.h"
#include "Inference/ParakeetTensors.h"
#include "Inference/ThreadPool.h"

#include <cstdint>
#include <vector>

namespace tessary::inference {

// The encoder's input stage: the feature frames (time × mels, as one image) through a 3×3 stride-2
// convolution and ReLU, then twice a depthwise 3×3 stride-2 and a pointwise convolution and ReLU; each of
// the time steps left (one per 8 frames) is flattened channel by channel and projected to the model width.
class ParakeetSubsampling {
public:
    ParakeetSubsampling(const GGUFFile& file, const ParakeetHyperparameters& parameters);

    // ParakeetHyperparameters::subsampledLength(frames) × modelWidth values.
    std::vector<float> apply(const float* features, std::int64_t frames, ThreadPool& pool) const;

private:
    struct Stage {
        const float* depthwise;
        const float* depthwiseBias;
        const float* pointwise;
        const float* pointwiseBias;
    };

    std::int64_t m_mels;
    std::int64_t m_channels;
    const float* m_firstWeight;
    const float* m_firstBias;
    Stage m_stages[2];
    ParakeetLinear m_projection;
};

} // namespace tessary::inference
