#include "Inference/ElementwiseOps.h"

#include <algorithm>
#include <cmath>

namespace tessary::inference {

void add(const float* a, const float* b, float* out, std::int64_t n)
{
    for (std::int64_t i = 0; i < n; ++i)
        out[i] = a[i] + b[i];
}

void mul(const float* a, const float* b, float* out, std::int64_t n)
{
    for (std::int64_t i = 0; i < n; ++i)
        out[i] = a[i] * b[i];
}

void silu(const float* x, float* out, std::int64_t n)
{
    for (std::int64_t i = 0; i < n; ++i)
        out[i] = x[i] * sigmoid(x[i]);
}

void relu(const float* x, float* out, std::int64_t n)
{
    for (std::int64_t i = 0; i < n; ++i)
        out[i] = std::max(x[i], 0.0f);
}

void glu(const float* x, float* out, std::int64_t rows, std::int64_t half)
{
    for (std::int64_t r = 0; r < rows; ++r) {
        const float* in = x + r * 2 * half;
        for (std::int64_t i = 0; i < half; ++i)
            out[r * half + i] = in[i] * sigmoid(in[half + i]);
    }
}

void softmax(float* x, std::int64_t rows, std::int64_t cols)
{
    for (std::int64_t r = 0; r < rows; ++r) {
        float* row = x + r * cols;
        const float top = *std::max_element(row, row + cols);
        float sum = 0.0f;
        for (std::int64_t i = 0; i < cols; ++i) {
            row[i] = std::exp(row[i] - top);
            sum += row[i];
        }
        for (std::int64_t i = 0; i < cols; ++i)
            row[i] /= sum;
    }
}

} // namespace tessary::inference
