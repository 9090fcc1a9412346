#include "Inference/LstmCell.h"

#include "Inference/ElementwiseOps.h"
#include "Inference/MatrixProducts.h"

#include <cassert>
#include <cmath>

namespace tessary::inference {

LstmCell::LstmCell(
    const Tensor& inputWeights, const Tensor& hiddenWeights, const float* inputBias, const float* hiddenBias)
    : m_inputWeights(inputWeights)
    , m_hiddenWeights(hiddenWeights)
    , m_inputBias(inputBias)
    , m_hiddenBias(hiddenBias)
{
    assert(inputWeights.rows() == 4 * hiddenWeights.cols() && hiddenWeights.rows() == inputWeights.rows());
}

void LstmCell::step(const float* x, float* h, float* c, ThreadPool& pool, const KernelTable& kernels,
    ActivationPrecision precision) const
{
    const std::int64_t hidden = hiddenSize();
    std::vector<float> gates(static_cast<std::size_t>(4 * hidden));
    std::vector<float> recurrent(static_cast<std::size_t>(4 * hidden));
    matVec(m_inputWeights, x, gates.data(), pool, kernels, precision);
    matVec(m_hiddenWeights, h, recurrent.data(), pool, kernels, precision);
    for (std::int64_t i = 0; i < 4 * hidden; ++i) {
        gates[i]
            += recurrent[i] + (m_inputBias ? m_inputBias[i] : 0.0f) + (m_hiddenBias ? m_hiddenBias[i] : 0.0f);
    }
    for (std::int64_t i = 0; i < hidden; ++i) {
        const float input = sigmoid(gates[i]);
        const float forget = sigmoid(gates[hidden + i]);
        const float cell = std::tanh(gates[2 * hidden + i]);
        const float output = sigmoid(gates[3 * hidden + i]);
        c[i] = forget * c[i] + input * cell;
        h[i] = output * std::tanh(c[i]);
    }
}

} // namespace tessary::inference
