#pragma once

#include "Inference/Int8Activations.h"
#include "Inference/RunOrderActivations.h"
#include "Inference/Tensor.h"

#include <cstdint>

namespace tessary::inference {

// Dot products of weight row `row` with `n` (1 to 4) activation rows `x + j * xStride`, written to out[j].
// Quantised rows are decoded in registers block by block, never into a whole f32 row.
using RowDots
    = void (*)(const Tensor& w, std::int64_t row, const float* x, std::int64_t xStride, int n, float* out);

// The same for Q8_0 and 4-bit affine weights against the activation rows `first` to `first + n - 1` of `x`,
// rounded to int8: integer dot products per 32-value block, scaled by the weight's and the activations' block
// scales (plus, for affine groups, the group bias times the rounded activations' group sums). The integer
// sums are exact, so the implementations differ from one another only by the rounding of the f32 sums of
// blocks.
using Int8RowDots = void (*)(
    const Tensor& w, std::int64_t row, const Int8Activations& x, std::int64_t first, int n, float* out);

// Weight rows [begin, end) of w against the one activation row `first` of `x` (and `residual`), out[r −
// begin] for row r: a matrix × vector product's chunk in one call, each row's result exactly that of the
// row's own Int8RowDots (SplitInt8RowDots) call.
using Int8RowRange = void (*)(const Tensor& w, std::int64_t begin, std::int64_t end, const Int8Activations& x,
    std::int64_t first, float* out);
using SplitInt8RowRange = void (*)(const Tensor& w, std::int64_t begin, std::int64_t end,
    const Int8Activations& x, const Int8Activations& residual, std::int64_t first, float* out);

// The same for 4-bit affine weights against the f32 activation rows `first` to `first + n - 1` of `x`, each
// run of 64 codes multiplied with its activations as they stand and scaled by its group's scale, the biases
// times the group sums added at the end.
using RunOrderRowDots = void (*)(
    const Tensor& w, std::int64_t row, const RunOrderActivations& x, std::int64_t first, int n, float* out);

// The same as Int8RowDots for 4-bit affine weights against activations rounded in two parts: `x` and the
// rounding of what it left over, `residual`, whose block scales are x's over Int8Activations::residualShare
// (ActivationPrecision::SplitInt8); the result is the sum of both products.
using SplitInt8RowDots = void (*)(const Tensor& w, std::int64_t row, const Int8Activations& x,
    const Int8Activations& residual, std::int64_t first, int n, float* out);

// Products of the 4-bit affine weight rows [row, row + rows) with the activation rows [first, first + n) of
// `x`, rounded to int8: out[t * outStride + i] for activation row first + t and weight row row + i, each
// exactly the float that the table's Int8RowDots gives for that pair. For the many rows of a prompt.
using Int8TileDots = void (*)(const Tensor& w, std::int64_t row, std::int64_t rows, const Int8Activations& x,
    std::int64_t first, std::int64_t n, float* out, std::int64_t outStride);

// One implementation of the inner kernels: the portable one, or one for an instruction set.
struct KernelTable {
    const char* name;
    RowDots f32;
    RowDots f16;
    RowDots bf16;
    Int8RowDots q8_0;
    Int8RowDots affine4;
    RowDots affine8;
    // Q8_0 and 4-bit affine rows against f32 activations, decoded in registers.
    RowDots q8_0Float;
    RowDots affine4Float;
    // n f16 values as f32 (exact).
    void (*halvesToFloats)(const std::uint16_t* in, float* out, std::int64_t n);
    RunOrderRowDots affine4Runs;
    SplitInt8RowDots affine4Split;
    Int8TileDots affine4Tiles;
    // out[d] = Σj weights[j] · rows[j · stride + d] for d < width, the terms of each d added in the order of
    // j (attention's weighted values).
    void (*weightedSum)(const float* weights, std::int64_t count, const float* rows, std::int64_t stride,
        std::int64_t width, float* out);
    // out[j] = scale · Σd query[d] · rows[j · stride + d] for j < count, d < width (attention's scores).
    void (*scaledDots)(const float* query, const float* rows, std::int64_t stride, std::int64_t count,
        std::int64_t width, float scale, float* out);
    // 4-bit affine rows against one activation row, int8 and split int8.
    Int8RowRange affine4Range;
    SplitInt8RowRange affine4SplitRange;
    // Rounds `blocks` blocks of Int8Activations::blockValues values of x: scales[b] = max|x| / 127 (NaN for a
    // block holding NaN or infinity), the codes round(x / scales[b]) and codeSums[b] their sum; a block whose
    // scale has no finite inverse gets codes and a sum of zero. Every table gives the same bits.
    void (*roundInt8Blocks)(
        const float* x, std::int64_t blocks, float* scales, std::int8_t* codes, std::int32_t* codeSums);
    // What those roundings left over, x − roundedScales[b] · roundedCodes, rounded in the same way at the
    // scale roundedScales[b] / Int8Activations::residualShare, each code clamped to ±127.
    void (*roundInt8Residuals)(const float* x, std::int64_t blocks, const float* roundedScales,
        const std::int8_t* roundedCodes, float* scales, std::int8_t* codes, std::int32_t* codeSums);
    // residualShare · c + e of `runs` runs of Int8Activations::runValues codes, in the order of
    // Int8Activations::combinedCodes.
    void (*combineInt8Codes)(
        const std::int8_t* rounded, const std::int8_t* residual, std::int64_t runs, std::int16_t* to);
    // The largest of n values (−infinity for none).
    float (*largest)(const float* values, std::int64_t n);
    // out[i] = e^(x[i] − shift) for i < n, returning their sum (a softmax's weights); out may be x.
    float (*exponentials)(const float* x, float shift, float* out, std::int64_t n);
    // out[i] = x[i] · sigmoid(x[i]); out may be x.
    void (*silu)(const float* x, float* out, std::int64_t n);
    // out[i] = values[i] · sigmoid(gates[i]) (a gated linear unit); out may be either input.
    void (*gatedValues)(const float* values, const float* gates, float* out, std::int64_t n);
};

inline constexpr int maximumRowDots = 4;

const KernelTable& portableKernels();
// The AVX2 + FMA + F16C kernels; call only when `cpuHasAvx2()` is true.
const KernelTable& avx2Kernels();
bool cpuHasAvx2();
// The fastest table this CPU runs, chosen once.
const KernelTable& dispatchedKernels();

} // namespace tessary::inference
