#pragma once

#include <cmath>
#include <cstdint>

namespace tessary::inference {

// Element-wise and row-wise f32 operations. `out` may be the same buffer as an input.
void add(const float* a, const float* b, float* out, std::int64_t n);
void mul(const float* a, const float* b, float* out, std::int64_t n);
// The logistic function 1 / (1 + e^-v).
inline float sigmoid(float v)
{
    return 1.0f / (1.0f + std::exp(-v));
}

void silu(const float* x, float* out, std::int64_t n);
void relu(const float* x, float* out, std::int64_t n);
// Gated linear unit over rows of 2·half values: out = first half · sigmoid(second half); out is rows × half.
void glu(const float* x, float* out, std::int64_t rows, std::int64_t half);
// Softmax of each row, in place, shifted by the row's maximum so large values do not overflow.
void softmax(float* x, std::int64_t rows, std::int64_t cols);

} // namespace tessary::inference
