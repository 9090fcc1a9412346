#include "Inference/HalfFloat.h"
#include "Inference/Int8Activations.h"
#include "Inference/KernelTable.h"
#include "Inference/QuantScales.h"
#include "Inference/RunOrderActivations.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace tessary::inference {

namespace {

template <typename Decode>
void plainRowDots(const Tensor& w, std::int64_t row, const float* x, std::int64_t xStride, int n, float* out,
    std::int64_t elementBytes, Decode decode)
{
    const std::byte* values = w.row(row);
    for (int j = 0; j < n; ++j) {
        const float* xj = x + j * xStride;
        float sum = 0.0f;
        for (std::int64_t k = 0; k < w.cols(); ++k)
            sum += decode(values + k * elementBytes) * xj[k];
        out[j] = sum;
    }
}

void f32Dots(const Tensor& w, std::int64_t row, const float* x, std::int64_t xStride, int n, float* out)
{
    plainRowDots(w, row, x, xStride, n, out, 4, [](const std::byte* p) {
        float v;
        std::memcpy(&v, p, sizeof v);
        return v;
    });
}

void f16Dots(const Tensor& w, std::int64_t row, const float* x, std::int64_t xStride, int n, float* out)
{
    plainRowDots(w, row, x, xStride, n, out, 2, [](const std::byte* p) { return halfToFloat(loadU16(p)); });
}

void bf16Dots(const Tensor& w, std::int64_t row, const float* x, std::int64_t xStride, int n, float* out)
{
    plainRowDots(w, row, x, xStride, n, out, 2, [](const std::byte* p) { return bf16ToFloat(loadU16(p)); });
}

std::int32_t blockDot(const std::int8_t* activations, auto weightCode)
{
    std::int32_t sum = 0;
    for (std::int64_t k = 0; k < Int8Activations::blockValues; ++k)
        sum += std::int32_t(weightCode(k)) * std::int32_t(activations[k]);
    return sum;
}

void q8Dots(
    const Tensor& w, std::int64_t row, const Int8Activations& x, std::int64_t first, int n, float* out)
{
    const std::byte* blocks = w.row(row);
    for (int j = 0; j < n; ++j) {
        const std::int8_t* codes = x.codes(first + j);
        const float* scales = x.scales(first + j);
        float sum = 0.0f;
        for (std::int64_t b = 0; b < x.blocksPerRow(); ++b) {
            const std::byte* block = blocks + b * q8BlockBytes;
            const auto* quants = reinterpret_cast<const std::int8_t*>(block + 2);
            const std::int32_t product = blockDot(
                codes + b * Int8Activations::blockValues, [quants](std::int64_t k) { return quants[k]; });
            sum += halfToFloat(loadU16(block)) * scales[b] * float(product);
        }
        out[j] = sum;
    }
}

// Byte k / 2 of a 4-bit row holds value k in its low nibble when k is even, in its high nibble when odd.
void affine4Dots(
    const Tensor& w, std::int64_t row, const Int8Activations& x, std::int64_t first, int n, float* out)
{
    const AffineGroups& groups = w.groups();
    const auto* nibbles = reinterpret_cast<const std::uint8_t*>(w.row(row));
    const std::int64_t blocksPerGroup = groups.groupSize / Int8Activations::blockValues;
    for (int j = 0; j < n; ++j) {
        const std::int8_t* codes = x.codes(first + j);
        const float* scales = x.scales(first + j);
        const float* sums = x.sums(first + j);
        float sum = 0.0f;
        float biasTerm = 0.0f;
        for (std::int64_t g = 0; g < groups.groupsPerRow; ++g) {
            const float scale = groupValue(groups, groups.scales, row, g);
            for (std::int64_t b = g * blocksPerGroup; b < (g + 1) * blocksPerGroup; ++b) {
                const std::uint8_t* block = nibbles + b * Int8Activations::blockValues / 2;
                const std::int32_t product = blockDot(codes + b * Int8Activations::blockValues,
                    [block](std::int64_t k) { return (block[k / 2] >> (k % 2 * 4)) & 0xf; });
                sum += scale * scales[b] * float(product);
            }
            biasTerm += groupValue(groups, groups.biases, row, g) * sums[g];
        }
        out[j] = sum + biasTerm;
    }
}

// Q8_0 rows against f32 activations: each block's codes times the activations, scaled by the block's scale.
void q8FloatDots(const Tensor& w, std::int64_t row, const float* x, std::int64_t xStride, int n, float* out)
{
    const std::byte* blocks = w.row(row);
    const std::int64_t count = w.cols() / q8BlockValues;
    for (int j = 0; j < n; ++j) {
        const float* xj = x + j * xStride;
        float sum = 0.0f;
        for (std::int64_t b = 0; b < count; ++b) {
            const std::byte* block = blocks + b * q8BlockBytes;
            const auto* quants = reinterpret_cast<const std::int8_t*>(block + 2);
            float blockSum = 0.0f;
            for (std::int64_t k = 0; k < q8BlockValues; ++k)
                blockSum += float(quants[k]) * xj[b * q8BlockValues + k];
            sum += halfToFloat(loadU16(block)) * blockSum;
        }
        out[j] = sum;
    }
}

template <int Bits>
void affineDots(const Tensor& w, std::int64_t row, const float* x, std::int64_t xStride, int n, float* out)
{
    constexpr int perWord = 32 / Bits;
    constexpr std::uint32_t mask = (1u << Bits) - 1;
    const AffineGroups& groups = w.groups();
    const std::byte* words = w.row(row);
    for (int j = 0; j < n; ++j) {
        const float* xj = x + j * xStride;
        float sum = 0.0f;
        for (std::int64_t g = 0; g < groups.groupsPerRow; ++g) {
            const float scale = groupValue(groups, groups.scales, row, g);
            const float bias = groupValue(groups, groups.biases, row, g);
            for (std::int64_t k = g * groups.groupSize; k < (g + 1) * groups.groupSize; ++k) {
                std::uint32_t word;
                std::memcpy(&word, words + (k / perWord) * 4, sizeof word);
                const float q = float((word >> ((k % perWord) * Bits)) & mask);
                sum += (scale * q + bias) * xj[k];
            }
        }
        out[j] = sum;
    }
}

// The portable form reads the rows as given: the run order only serves the vector kernels' loads.
void affine4RunDots(
    const Tensor& w, std::int64_t row, const RunOrderActivations& x, std::int64_t first, int n, float* out)
{
    affineDots<4>(w, row, x.row(first), x.cols(), n, out);
}

void affine4SplitDots(const Tensor& w, std::int64_t row, const Int8Activations& x,
    const Int8Activations& residual, std::int64_t first, int n, float* out)
{
    float rest[maximumRowDots];
    affine4Dots(w, row, x, first, n, out);
    affine4Dots(w, row, residual, first, n, rest);
    for (int j = 0; j < n; ++j)
        out[j] += rest[j];
}

// The portable form computes each pair on its own, up to four activation rows per pass over a weight row.
void affine4Tiles(const Tensor& w, std::int64_t row, std::int64_t rows, const Int8Activations& x,
    std::int64_t first, std::int64_t n, float* out, std::int64_t outStride)
{
    float dots[maximumRowDots];
    for (std::int64_t t = 0; t < n; t += maximumRowDots) {
        const int count = int(std::min<std::int64_t>(maximumRowDots, n - t));
        for (std::int64_t i = 0; i < rows; ++i) {
            affine4Dots(w, row + i, x, first + t, count, dots);
            for (int j = 0; j < count; ++j)
                out[(t + j) * outStride + i] = dots[j];
        }
    }
}

float dot(const float* a, const float* b, std::int64_t n)
{
    float sum = 0.0f;
    for (std::int64_t i = 0; i < n; ++i)
        sum += a[i] * b[i];
    return sum;
}

// A slice of 32 values at a time, its sums kept in a local array the compiler holds in registers, instead of
// loading and storing all of `out` for every row.
void weightedSum(const float* weights, std::int64_t count, const float* rows, std::int64_t stride,
    std::int64_t width, float* out)
{
    constexpr std::int64_t slice = 32;
    for (std::int64_t first = 0; first < width; first += slice) {
        const std::int64_t part = std::min(slice, width - first);
        float sums[slice] = {};
        for (std::int64_t j = 0; j < count; ++j) {
            const float* row = rows + j * stride + first;
            if (part == slice) {
                for (std::int64_t d = 0; d < slice; ++d)
                    sums[d] += weights[j] * row[d];
            } else {
                for (std::int64_t d = 0; d < part; ++d)
                    sums[d] += weights[j] * row[d];
            }
        }
        std::copy(sums, sums + part, out + first);
    }
}

void scaledDots(const float* query, const float* rows, std::int64_t stride, std::int64_t count,
    std::int64_t width, float scale, float* out)
{
    for (std::int64_t j = 0; j < count; ++j)
        out[j] = dot(query, rows + j * stride, width) * scale;
}

void halvesToFloats(const std::uint16_t* in, float* out, std::int64_t n)
{
    for (std::int64_t i = 0; i < n; ++i)
        out[i] = halfToFloat(in[i]);
}

void affine4Range(const Tensor& w, std::int64_t begin, std::int64_t end, const Int8Activations& x,
    std::int64_t first, float* out)
{
    for (std::int64_t row = begin; row < end; ++row)
        affine4Dots(w, row, x, first, 1, out + (row - begin));
}

// Rounds to the nearest integer, ties to even, for |v| < 2^22: adding 1.5 · 2^23 leaves no fraction bits.
// Unlike std::nearbyint it compiles to two adds, without a library call.
float roundToNearest(float v)
{
    constexpr float shift = 12582912.0f;
    return (v + shift) - shift;
}

// A block's codes for a scale without a finite inverse (below the smallest normal float, or NaN): zero, as is
// their sum. False for any other scale.
bool keptAtZero(float scale, std::int8_t* blockCodes, std::int32_t& codeSum)
{
    if (scale >= std::numeric_limits<float>::min())
        return false;
    std::fill(blockCodes, blockCodes + Int8Activations::blockValues, std::int8_t(0));
    codeSum = 0;
    return true;
}

// The codes of a block's values times `inverse`, rounded and kept within ±127, and their sum. The codes and
// the sum go to locals first, which the values cannot overlap, so the loop runs on vectors.
std::int32_t storeCodes(const float* values, float inverse, std::int8_t* blockCodes)
{
    constexpr std::int64_t size = Int8Activations::blockValues;
    std::int8_t local[size];
    std::int32_t sum = 0;
    for (std::int64_t k = 0; k < size; ++k) {
        const auto code = std::int32_t(std::clamp(roundToNearest(values[k] * inverse), -127.0f, 127.0f));
        local[k] = std::int8_t(code);
        sum += code;
    }
    std::copy(local, local + size, blockCodes);
    return sum;
}

void roundInt8Blocks(
    const float* x, std::int64_t blocks, float* scales, std::int8_t* codes, std::int32_t* codeSums)
{
    constexpr std::int64_t size = Int8Activations::blockValues;
    for (std::int64_t b = 0; b < blocks; ++b) {
        const float* values = x + b * size;
        // The largest magnitude by its bits, a loop the compiler turns into vector instructions: infinity and
        // NaN have every exponent bit set, so they are larger than any finite magnitude.
        std::int32_t largestBits = 0;
        for (std::int64_t k = 0; k < size; ++k)
            largestBits = std::max(largestBits, std::bit_cast<std::int32_t>(values[k]) & 0x7fffffff);
        const bool finite = largestBits < 0x7f800000;
        const float scale
            = finite ? std::bit_cast<float>(largestBits) / 127.0f : std::numeric_limits<float>::quiet_NaN();
        scales[b] = scale;
        // Such a block (all values below 2e-36, or one not finite) counts as zero. Otherwise |values[k] ·
        // inverse| ≤ 127 up to one rounding, so the clamp changes no code.
        if (!keptAtZero(scale, codes + b * size, codeSums[b]))
            codeSums[b] = storeCodes(values, 1.0f / scale, codes + b * size);
    }
}

void roundInt8Residuals(const float* x, std::int64_t blocks, const float* roundedScales,
    const std::int8_t* roundedCodes, float* scales, std::int8_t* codes, std::int32_t* codeSums)
{
    constexpr std::int64_t size = Int8Activations::blockValues;
    for (std::int64_t b = 0; b < blocks; ++b) {
        const float roundedScale = roundedScales[b];
        const float scale = roundedScale / float(Int8Activations::residualShare);
        scales[b] = scale;
        if (keptAtZero(scale, codes + b * size, codeSums[b]))
            continue;
        // |x − x̂| ≤ d / 2 up to the roundings of x / d and of the difference, so the codes stay within ±127
        // once a hair's breadth past it is clamped.
        float left[size];
        for (std::int64_t k = 0; k < size; ++k)
            left[k] = x[b * size + k] - roundedScale * float(std::int32_t(roundedCodes[b * size + k]));
        codeSums[b] = storeCodes(left, 1.0f / scale, codes + b * size);
    }
}

void combineInt8Codes(
    const std::int8_t* rounded, const std::int8_t* residual, std::int64_t runs, std::int16_t* to)
{
    constexpr std::int64_t nibblesPerWord = 4;
    constexpr std::int64_t wordsPerRun = Int8Activations::runValues / nibblesPerWord;
    for (std::int64_t run = 0; run < runs; ++run, to += Int8Activations::runValues) {
        const std::int8_t* codes = rounded + run * Int8Activations::runValues;
        const std::int8_t* rest = residual + run * Int8Activations::runValues;
        for (std::int64_t t = 0; t < nibblesPerWord; ++t) {
            for (std::int64_t j = 0; j < wordsPerRun; ++j) {
                const std::int64_t k = nibblesPerWord * j + t;
                to[t * wordsPerRun + j] = std::int16_t(Int8Activations::residualShare * codes[k] + rest[k]);
            }
        }
    }
}

void affine4SplitRange(const Tensor& w, std::int64_t begin, std::int64_t end, const Int8Activations& x,
    const Int8Activations& residual, std::int64_t first, float* out)
{
    for (std::int64_t row = begin; row < end; ++row)
        affine4SplitDots(w, row, x, residual, first, 1, out + (row - begin));
}

float largest(const float* values, std::int64_t n)
{
    float top = -std::numeric_limits<float>::infinity();
    for (std::int64_t i = 0; i < n; ++i)
        top = std::max(top, values[i]);
    return top;
}

float exponentials(const float* x, float shift, float* out, std::int64_t n)
{
    float sum = 0.0f;
    for (std::int64_t i = 0; i < n; ++i) {
        out[i] = std::exp(x[i] - shift);
        sum += out[i];
    }
    return sum;
}

float logistic(float v)
{
    return 1.0f / (1.0f + std::exp(-v));
}

void silu(const float* x, float* out, std::int64_t n)
{
    for (std::int64_t i = 0; i < n; ++i)
        out[i] = x[i] * logistic(x[i]);
}

void gatedValues(const float* values, const float* gates, float* out, std::int64_t n)
{
    for (std::int64_t i = 0; i < n; ++i)
        out[i] = values[i] * logistic(gates[i]);
}

} // namespace

const KernelTable& portableKernels()
{
    static const KernelTable table { "portable", f32Dots, f16Dots, bf16Dots, q8Dots, affine4Dots,
        affineDots<8>, q8FloatDots, affineDots<4>, halvesToFloats, affine4RunDots, affine4SplitDots,
        affine4Tiles, weightedSum, scaledDots, affine4Range, affine4SplitRange, roundInt8Blocks,
        roundInt8Residuals, combineInt8Codes, largest, exponentials, silu, gatedValues };
    return table;
}

} // namespace tessary::inference
