#include "Inference/ParakeetPrediction.h"

#include "Inference/ParakeetTensors.h"

#include <cstring>

namespace tessary::inference {

ParakeetPrediction::ParakeetPrediction(const GGUFFile& file, const ParakeetHyperparameters& p)
    : m_width(p.predictionWidth)
    , m_blank(p.blankId)
    , m_precision(p.activations)
{
    const std::int64_t w = m_width;
    m_embedding = requireParakeetFloats(file, "decoder.prediction.embed.weight", { p.vocabularySize + 1, w });
    for (std::int64_t layer = 0; layer < p.predictionLayers; ++layer) {
        const std::string prefix = "decoder.prediction.dec_rnn.lstm.";
        const std::string suffix = "_l" + std::to_string(layer);
        const Tensor& input = requireParakeetTensor(file, prefix + "weight_ih" + suffix, { 4 * w, w });
        const Tensor& hidden = requireParakeetTensor(file, prefix + "weight_hh" + suffix, { 4 * w, w });
        m_layers.emplace_back(input, hidden,
            optionalParakeetFloats(file, prefix + "bias_ih" + suffix, { 4 * w }),
            optionalParakeetFloats(file, prefix + "bias_hh" + suffix, { 4 * w }));
    }
}

ParakeetPrediction::State ParakeetPrediction::start(ThreadPool& pool) const
{
    const auto layers = m_layers.size();
    State state { std::vector<float>(layers * std::size_t(m_width)),
        std::vector<float>(layers * std::size_t(m_width)), std::vector<float>(std::size_t(m_width)) };
    advance(state, m_blank, pool);
    return state;
}

void ParakeetPrediction::advance(State& state, std::int64_t token, ThreadPool& pool) const
{
    // Blank embeds as zeros, whatever its row in the file holds.
    std::vector<float> input(static_cast<std::size_t>(m_width), 0.0f);
    if (token != m_blank)
        std::memcpy(input.data(), m_embedding + token * m_width, std::size_t(m_width) * sizeof(float));
    for (std::size_t layer = 0; layer < m_layers.size(); ++layer) {
        float* hidden = state.hidden.data() + layer * std::size_t(m_width);
        m_layers[layer].step(input.data(), hidden, state.cell.data() + layer * std::size_t(m_width), pool,
            dispatchedKernels(), m_precision);
        std::memcpy(input.data(), hidden, std::size_t(m_width) * sizeof(float));
    }
    state.output = input;
}

} // namespace tessary::inference
