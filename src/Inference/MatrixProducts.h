#pragma once

#include "Inference/KernelTable.h"
#include "Inference/Tensor.h"
#include "Inference/ThreadPool.h"

#include <cstdint>

namespace tessary::inference {

// y[r] = Σk w[r][k] · x[k] for a weight matrix of any element type, rows split over the pool.
void matVec(const Tensor& w, const float* x, float* y, ThreadPool& pool,
    const KernelTable& kernels = dispatchedKernels());

// y[i][r] = Σk x[i][k] · w[r][k] for `n` activation rows (y is n × rows). Quantised weights are decoded in
// registers for every four activation rows; f32 weights with several rows go to OpenBLAS.
void matMul(const Tensor& w, const float* x, std::int64_t n, float* y, ThreadPool& pool,
    const KernelTable& kernels = dispatchedKernels());

// c = a · b for row-major f32 matrices (a: m × k, b: k × n, c: m × n), by OpenBLAS on the pool's core count.
void gemm(const float* a, const float* b, float* c, std::int64_t m, std::int64_t n, std::int64_t k);

// One row of w as f32 (an embedding lookup, for example).
void dequantizeRow(const Tensor& w, std::int64_t row, float* out);

} // namespace tessary::inference
