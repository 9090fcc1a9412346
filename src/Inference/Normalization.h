#pragma once

#include <cstdint>

namespace tessary::inference {

// Per-row normalisations over `cols` values. `beta` may be null (no shift).
void layerNorm(const float* x, const float* gamma, const float* beta, float* out, std::int64_t rows,
    std::int64_t cols, float epsilon);
void rmsNorm(
    const float* x, const float* gamma, float* out, std::int64_t rows, std::int64_t cols, float epsilon);

// Folds an inference-time batch norm that follows a convolution into the convolution's weights and bias:
// w' = w · γ / √(var + ε) and b' = (b − mean) · γ / √(var + ε) + β, per output channel. `bias` may be null.
void foldBatchNorm(const float* weight, const float* bias, const float* mean, const float* variance,
    const float* gamma, const float* beta, float epsilon, std::int64_t outChannels, std::int64_t perChannel,
    float* foldedWeight, float* foldedBias);

} // namespace tessary::inference
