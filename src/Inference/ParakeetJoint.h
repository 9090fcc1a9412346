#pragma once

#include "Inference/GGUFFile.h"
#include "Inference/ParakeetHyperparameters.h"
#include "Inference/ParakeetTensors.h"
#include "Inference/ThreadPool.h"

#include <cstdint>
#include <vector>

namespace tessary::inference {

// The joint network: encoder and prediction outputs each projected to the joint width, summed, ReLU, then
// one linear layer to the piece and blank logits followed by the duration logits.
class ParakeetJoint {
public:
    ParakeetJoint(const GGUFFile& file, const ParakeetHyperparameters& parameters);

    std::int64_t width() const { return m_width; }
    std::int64_t outputs() const { return m_output.outputs(); }
    // steps × joint width, for the whole encoder output at once.
    std::vector<float> projectEncoder(const float* encoded, std::int64_t steps, ThreadPool& pool) const;
    std::vector<float> projectPrediction(const float* prediction, ThreadPool& pool) const;
    // outputs() logits for one projected encoder step and one projected prediction.
    void logits(const float* encoderStep, const float* prediction, float* out, ThreadPool& pool) const;

private:
    std::int64_t m_width;
    ParakeetLinear m_encoder;
    ParakeetLinear m_prediction;
    ParakeetLinear m_output;
};

} // namespace tessary::inference
