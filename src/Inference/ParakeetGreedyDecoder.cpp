#include "Inference/ParakeetGreedyDecoder.h"

#include <algorithm>

namespace tessary::inference {

ParakeetGreedyDecoder::ParakeetGreedyDecoder(const ParakeetHyperparameters& parameters,
    const ParakeetPrediction& prediction, const ParakeetJoint& joint)
    : m_parameters(parameters)
    , m_prediction(prediction)
    , m_joint(joint)
{
}

std::vector<std::int64_t> ParakeetGreedyDecoder::decode(
    const float* encoded, std::int64_t steps, ThreadPool& pool) const
{
    const std::vector<float> projected = m_joint.projectEncoder(encoded, steps, pool);
    ParakeetPrediction::State state = m_prediction.start(pool);
    std::vector<float> prediction = m_joint.projectPrediction(state.output.data(), pool);
    std::vector<float> logits(static_cast<std::size_t>(m_joint.outputs()));
    const auto tokenEnd = logits.begin() + m_parameters.tokenLogits();
    std::vector<std::int64_t> tokens;
    std::int64_t emittedHere = 0;
    for (std::int64_t t = 0; t < steps;) {
        m_joint.logits(projected.data() + t * m_joint.width(), prediction.data(), logits.data(), pool);
        const std::int64_t token = std::max_element(logits.begin(), tokenEnd) - logits.begin();
        std::int64_t duration
            = m_parameters.durations[std::size_t(std::max_element(tokenEnd, logits.end()) - tokenEnd)];
        if (token != m_parameters.blankId) {
            tokens.push_back(token);
            m_prediction.advance(state, token, pool);
            prediction = m_joint.projectPrediction(state.output.data(), pool);
            ++emittedHere;
        } else if (duration == 0) {
            duration = 1;
        }
        if (duration == 0 && emittedHere >= m_parameters.maximumSymbolsPerFrame)
            duration = 1;
        if (duration > 0) {
            t += duration;
            emittedHere = 0;
        }
    }
    return tokens;
}

} // namespace tessary::inference
