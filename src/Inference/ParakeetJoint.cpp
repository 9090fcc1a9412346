#include "Inference/ParakeetJoint.h"

#include <algorithm>

namespace tessary::inference {

ParakeetJoint::ParakeetJoint(const GGUFFile& file, const ParakeetHyperparameters& p)
    : m_width(p.jointWidth)
    , m_encoder(ParakeetLinear::read(file, "joint.enc", p.jointWidth, p.modelWidth, p.activations))
    , m_prediction(ParakeetLinear::read(file, "joint.pred", p.jointWidth, p.predictionWidth, p.activations))
    , m_output(ParakeetLinear::read(file, "joint.joint_net.2", p.jointOutputs(), p.jointWidth, p.activations))
{
}

std::vector<float> ParakeetJoint::projectEncoder(
    const float* encoded, std::int64_t steps, ThreadPool& pool) const
{
    std::vector<float> projected(static_cast<std::size_t>(steps * m_width));
    m_encoder.apply(encoded, steps, projected.data(), pool);
    return projected;
}

std::vector<float> ParakeetJoint::projectPrediction(const float* prediction, ThreadPool& pool) const
{
    std::vector<float> projected(static_cast<std::size_t>(m_width));
    m_prediction.apply(prediction, 1, projected.data(), pool);
    return projected;
}

void ParakeetJoint::logits(
    const float* encoderStep, const float* prediction, float* out, ThreadPool& pool) const
{
    std::vector<float> hidden(static_cast<std::size_t>(m_width));
    for (std::int64_t i = 0; i < m_width; ++i)
        hidden[std::size_t(i)] = std::max(0.0f, encoderStep[i] + prediction[i]);
    m_output.apply(hidden.data(), 1, out, pool);
}

} // namespace tessary::inference
