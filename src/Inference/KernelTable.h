#pragma once

#include "Inference/Tensor.h"

#include <cstdint>

namespace tessary::inference {

// Dot products of weight row `row` with `n` (1 to 4) activation rows `x + j * xStride`, written to out[j].
// Quantised rows are decoded in registers block by block, never into a whole f32 row.
using RowDots
    = void (*)(const Tensor& w, std::int64_t row, const float* x, std::int64_t xStride, int n, float* out);

// One implementation of the inner kernels: the portable one, or one for an instruction set.
struct KernelTable {
    const char* name;
    RowDots f32;
    RowDots f16;
    RowDots bf16;
    RowDots q8_0;
    RowDots affine4;
    RowDots affine8;
    float (*dot)(const float* a, const float* b, std::int64_t n);
};

inline constexpr int maximumRowDots = 4;

const KernelTable& portableKernels();
// The AVX2 + FMA + F16C kernels; call only when `cpuHasAvx2()` is true.
const KernelTable& avx2Kernels();
bool cpuHasAvx2();
// The fastest table this CPU runs, chosen once.
const KernelTable& dispatchedKernels();

} // namespace tessary::inference
