#include "Inference/Normalization.h"

#include <cmath>

namespace tessary::inference {

void layerNorm(const float* x, const float* gamma, const float* beta, float* out, std::int64_t rows,
    std::int64_t cols, float epsilon)
{
    for (std::int64_t r = 0; r < rows; ++r) {
        const float* in = x + r * cols;
        double mean = 0.0;
        for (std::int64_t i = 0; i < cols; ++i)
            mean += in[i];
        mean /= double(cols);
        double variance = 0.0;
        for (std::int64_t i = 0; i < cols; ++i)
            variance += (in[i] - mean) * (in[i] - mean);
        variance /= double(cols);
        const float inverse = float(1.0 / std::sqrt(variance + epsilon));
        for (std::int64_t i = 0; i < cols; ++i) {
            const float normalised = (in[i] - float(mean)) * inverse * gamma[i];
            out[r * cols + i] = beta ? normalised + beta[i] : normalised;
        }
    }
}

void rmsNorm(
    const float* x, const float* gamma, float* out, std::int64_t rows, std::int64_t cols, float epsilon)
{
    for (std::int64_t r = 0; r < rows; ++r) {
        const float* in = x + r * cols;
        double squares = 0.0;
        for (std::int64_t i = 0; i < cols; ++i)
            squares += double(in[i]) * in[i];
        const float inverse = float(1.0 / std::sqrt(squares / double(cols) + epsilon));
        for (std::int64_t i = 0; i < cols; ++i)
            out[r * cols + i] = in[i] * inverse * gamma[i];
    }
}

void foldBatchNorm(const float* weight, const float* bias, const float* mean, const float* variance,
    const float* gamma, const float* beta, float epsilon, std::int64_t outChannels, std::int64_t perChannel,
    float* foldedWeight, float* foldedBias)
{
    for (std::int64_t c = 0; c < outChannels; ++c) {
        const float factor = gamma[c] / std::sqrt(variance[c] + epsilon);
        for (std::int64_t i = 0; i < perChannel; ++i)
            foldedWeight[c * perChannel + i] = weight[c * perChannel + i] * factor;
        foldedBias[c] = ((bias ? bias[c] : 0.0f) - mean[c]) * factor + beta[c];
    }
}

} // namespace tessary::inference
