#pragma once

#include "Inference/GGUFFile.h"
#include "Inference/LstmCell.h"
#include "Inference/ParakeetHyperparameters.h"
#include "Inference/ThreadPool.h"

#include <cstdint>
#include <vector>

namespace tessary::inference {

// The prediction network: an embedding of the pieces and blank (blank's row is the zero start vector)
// through a stack of LSTM layers; its output is the top layer's hidden state.
class ParakeetPrediction {
public:
    struct State {
        std::vector<float> hidden; // layers × width
        std::vector<float> cell; // layers × width
        std::vector<float> output; // width
    };

    ParakeetPrediction(const GGUFFile& file, const ParakeetHyperparameters& parameters);

    std::int64_t width() const { return m_width; }
    // The state before any piece: zero memory fed the blank (zero) vector.
    State start(ThreadPool& pool) const;
    // Feeds one piece (or blank) to the network.
    void advance(State& state, std::int64_t token, ThreadPool& pool) const;

private:
    std::int64_t m_width;
    std::int64_t m_blank;
    const float* m_embedding;
    std::vector<LstmCell> m_layers;
    ActivationPrecision m_precision;
};

} // namespace tessary::inference
