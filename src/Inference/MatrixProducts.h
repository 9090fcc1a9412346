#pragma once

#include "Inference/ActivationPrecision.h"
#include "Inference/KernelTable.h"
#include "Inference/Tensor.h"
#include "Inference/ThreadPool.h"

#include <cstdint>
#include <span>

namespace tessary::inference {

// y[r] = Σk w[r][k] · x[k] for a weight matrix of any element type, rows split over the pool.
void matVec(const Tensor& w, const float* x, float* y, ThreadPool& pool,
    const KernelTable& kernels = dispatchedKernels(),
    ActivationPrecision precision = ActivationPrecision::Float);

// y[i][r] = Σk x[i][k] · w[r][k] for `n` activation rows (y is n × rows). Quantised weights are decoded in
// registers for every four activation rows (every eight, in tiles, for more than four rows of int8
// activations against 4-bit weights), or, from 16 rows on, into slices that OpenBLAS multiplies; f32
// weights with several rows go to OpenBLAS. With `ActivationPrecision::Int8`, the activation rows of Q8_0
// and 4-bit affine weights are first rounded to int8 blocks (Int8Activations): each activation moves by at
// most half its block's scale d = max|x| / 127, so each result by at most Σk |w[r][k]| · d(k) / 2; with
// `ActivationPrecision::SplitInt8`, the residual x − x̂ is rounded too and both products added, 254 times
// closer. f32 activations of 4-bit weights in rows of whole 64-value runs go through RunOrderActivations for
// up to 15 rows.
void matMul(const Tensor& w, const float* x, std::int64_t n, float* y, ThreadPool& pool,
    const KernelTable& kernels = dispatchedKernels(),
    ActivationPrecision precision = ActivationPrecision::Float);

// ys[i] = matMul(*ws[i], x, n) for matrices of the same width (ys[i] is n × ws[i]->rows()), with the rows of
// all of them split over the pool in one loop: one dispatch instead of one per matrix, and one rounding of
// the activations for the matrices whose integer kernels share it.
void matMulEach(std::span<const Tensor* const> ws, const float* x, std::int64_t n, std::span<float* const> ys,
    ThreadPool& pool, const KernelTable& kernels = dispatchedKernels(),
    ActivationPrecision precision = ActivationPrecision::Float);

// c = a · b for row-major f32 matrices (a: m × k, b: k × n, c: m × n), by OpenBLAS on the pool's core count.
void gemm(const float* a, const float* b, float* c, std::int64_t m, std::int64_t n, std::int64_t k);

// One row of w as f32 (an embedding lookup, for example).
void dequantizeRow(const Tensor& w, std::int64_t row, float* out);

} // namespace tessary::inference
