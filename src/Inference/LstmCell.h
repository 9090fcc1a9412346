#pragma once

#include "Inference/ActivationPrecision.h"
#include "Inference/KernelTable.h"
#include "Inference/Tensor.h"
#include "Inference/ThreadPool.h"

#include <vector>

namespace tessary::inference {

// One LSTM layer stepped one input at a time, with the gate order input, forget, cell, output:
// gates = W_ih·x + b_ih + W_hh·h + b_hh; c = σ(f)·c + σ(i)·tanh(g); h = σ(o)·tanh(c).
// The weights may be of any element type; the biases may be null.
class LstmCell {
public:
    LstmCell(const Tensor& inputWeights, const Tensor& hiddenWeights, const float* inputBias,
        const float* hiddenBias);

    std::int64_t hiddenSize() const { return m_hiddenWeights.cols(); }

    // Advances h and c (hiddenSize() values each) by one input of inputWeights.cols() values.
    void step(const float* x, float* h, float* c, ThreadPool& pool,
        const KernelTable& kernels = dispatchedKernels(),
        ActivationPrecision precision = ActivationPrecision::Float) const;

private:
    Tensor m_inputWeights;
    Tensor m_hiddenWeights;
    const float* m_inputBias;
    const float* m_hiddenBias;
};

} // namespace tessary::inference
