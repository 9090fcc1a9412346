#pragma once

#include "Inference/ParakeetHyperparameters.h"
#include "Inference/ParakeetJoint.h"
#include "Inference/ParakeetPrediction.h"
#include "Inference/ThreadPool.h"

#include <cstdint>
#include <vector>

namespace tessary::inference {

// Greedy token-and-duration decoding. At each encoder step the best token and the best duration are taken;
// a token that is not blank is emitted and advances the prediction network; the step advances by the
// duration, by 1 for a blank of duration 0, and by 1 after the most symbols one step may emit.
class ParakeetGreedyDecoder {
public:
    ParakeetGreedyDecoder(const ParakeetHyperparameters& parameters, const ParakeetPrediction& prediction,
        const ParakeetJoint& joint);

    // The piece ids for the encoder output (steps × model width).
    std::vector<std::int64_t> decode(const float* encoded, std::int64_t steps, ThreadPool& pool) const;

private:
    const ParakeetHyperparameters& m_parameters;
    const ParakeetPrediction& m_prediction;
    const ParakeetJoint& m_joint;
};

} // namespace tessary::inference
