#include "Inference/Int8Activations.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <limits>

namespace tessary::inference {

namespace {

// Rounds to the nearest integer, ties to even, for |v| < 2^22: adding 1.5 · 2^23 leaves no fraction bits.
// Unlike std::nearbyint it compiles to two adds, without a library call.
float roundToNearest(float v)
{
    constexpr float shift = 12582912.0f;
    return (v + shift) - shift;
}

} // namespace

template <typename Quantize>
void Int8Activations::roundRows(const float* x, std::int64_t rows, std::int64_t blocksPerSum,
    bool nibbleOrder, ThreadPool* pool, const Quantize& quantize)
{
    if (nibbleOrder) {
        m_nibbleCodes.resize(std::size_t(rows * runsPerRow() * runValues));
        m_runScales.resize(std::size_t(rows * runsPerRow() * 8));
    }
    const auto round = [&](std::int64_t begin, std::int64_t end) {
        for (std::int64_t block = begin * m_blocksPerRow; block < end * m_blocksPerRow; ++block)
            m_sums[std::size_t(block / blocksPerSum)] += quantize(x + block * blockValues, block);
        if (nibbleOrder)
            keepNibbleOrder(begin, end);
    };
    // Rows own their blocks and sums, so threads rounding different rows never share a value.
    if (pool)
        pool->parallelFor(rows, 1, round);
    else
        round(0, rows);
}

Int8Activations::Int8Activations(const float* x, std::int64_t rows, std::int64_t cols, std::int64_t sumValues,
    bool nibbleOrder, ThreadPool* pool)
    : m_blocksPerRow(cols / blockValues)
    , m_sumsPerRow(cols / sumValues)
    , m_codes(std::size_t(rows * cols))
    , m_scales(std::size_t(rows * m_blocksPerRow))
    , m_sums(std::size_t(rows * m_sumsPerRow))
{
    assert(sumValues % blockValues == 0 && cols % sumValues == 0);
    roundRows(x, rows, sumValues / blockValues, nibbleOrder, pool,
        [this](const float* values, std::int64_t block) { return quantizeBlock(values, block); });
}

Int8Activations::Int8Activations(const float* x, const Int8Activations& rounded, ThreadPool* pool)
    : m_blocksPerRow(rounded.m_blocksPerRow)
    , m_sumsPerRow(rounded.m_sumsPerRow)
    , m_codes(rounded.m_codes.size())
    , m_scales(rounded.m_scales.size())
    , m_sums(rounded.m_sums.size())
{
    const auto rows = std::int64_t(m_scales.size()) / m_blocksPerRow;
    const bool nibbleOrder = !rounded.m_nibbleCodes.empty();
    roundRows(x, rows, m_blocksPerRow / m_sumsPerRow, nibbleOrder, pool,
        [this, &rounded](const float* values, std::int64_t block) {
            return quantizeResidualBlock(values, block, rounded);
        });
    if (!nibbleOrder)
        return;
    m_combinedCodes.resize(std::size_t(rows * runsPerRow() * runValues));
    const auto combine
        = [&](std::int64_t begin, std::int64_t end) { keepCombinedCodes(rounded, begin, end); };
    if (pool)
        pool->parallelFor(rows, 1, combine);
    else
        combine(0, rows);
}

void Int8Activations::keepNibbleOrder(std::int64_t begin, std::int64_t end)
{
    for (std::int64_t row = begin; row < end; ++row) {
        for (std::int64_t run = 0; run < runsPerRow(); ++run) {
            const std::int64_t block = row * m_blocksPerRow + 2 * run;
            const std::int8_t* from = m_codes.data() + block * blockValues;
            std::int8_t* to = m_nibbleCodes.data() + (row * runsPerRow() + run) * runValues;
            for (std::int64_t k = 0; k < blockValues; ++k) {
                to[k] = from[2 * k];
                to[blockValues + k] = from[2 * k + 1];
            }
            float* scales = m_runScales.data() + (row * runsPerRow() + run) * 8;
            std::fill(scales, scales + 4, m_scales[std::size_t(block)]);
            std::fill(scales + 4, scales + 8, m_scales[std::size_t(block + 1)]);
        }
    }
}

void Int8Activations::keepCombinedCodes(const Int8Activations& rounded, std::int64_t begin, std::int64_t end)
{
    constexpr std::int64_t nibblesPerWord = 4;
    constexpr std::int64_t wordsPerRun = runValues / nibblesPerWord;
    for (std::int64_t row = begin; row < end; ++row) {
        for (std::int64_t run = 0; run < runsPerRow(); ++run) {
            const std::int64_t first = (row * m_blocksPerRow + 2 * run) * blockValues;
            const std::int8_t* codes = rounded.m_codes.data() + first;
            const std::int8_t* rest = m_codes.data() + first;
            std::int16_t* to = m_combinedCodes.data() + (row * runsPerRow() + run) * runValues;
            for (std::int64_t t = 0; t < nibblesPerWord; ++t) {
                for (std::int64_t j = 0; j < wordsPerRun; ++j) {
                    const std::int64_t k = nibblesPerWord * j + t;
                    to[t * wordsPerRun + j] = std::int16_t(residualShare * codes[k] + rest[k]);
                }
            }
        }
    }
}

float Int8Activations::quantizeBlock(const float* values, std::int64_t block)
{
    // The largest magnitude by its bits, a loop the compiler turns into vector instructions: infinity and NaN
    // have every exponent bit set, so they are larger than any finite magnitude.
    std::int32_t largestBits = 0;
    for (std::int64_t k = 0; k < blockValues; ++k)
        largestBits = std::max(largestBits, std::bit_cast<std::int32_t>(values[k]) & 0x7fffffff);
    const bool finite = largestBits < 0x7f800000;
    const float scale
        = finite ? std::bit_cast<float>(largestBits) / 127.0f : std::numeric_limits<float>::quiet_NaN();
    m_scales[std::size_t(block)] = scale;
    std::int8_t* codes = m_codes.data() + block * blockValues;
    // A scale below the smallest normal float has no finite inverse: such a block (all values below 2e-36)
    // counts as zero, and so does a block with a NaN scale.
    if (!(scale >= std::numeric_limits<float>::min())) {
        std::fill(codes, codes + blockValues, std::int8_t(0));
        return scale * 0.0f;
    }
    const float inverse = 1.0f / scale;
    std::int32_t codeSum = 0;
    // |values[k] · inverse| ≤ 127 up to one rounding, so every code fits in int8. The codes go to a local
    // block first, which the values cannot overlap, so the loop runs on vectors.
    std::int8_t blockCodes[blockValues];
    for (std::int64_t k = 0; k < blockValues; ++k) {
        const auto code = std::int32_t(roundToNearest(values[k] * inverse));
        blockCodes[k] = std::int8_t(code);
        codeSum += code;
    }
    std::copy(blockCodes, blockCodes + blockValues, codes);
    return scale * float(codeSum);
}

float Int8Activations::quantizeResidualBlock(
    const float* values, std::int64_t block, const Int8Activations& rounded)
{
    const float roundedScale = rounded.m_scales[std::size_t(block)];
    const float scale = roundedScale / float(residualShare);
    m_scales[std::size_t(block)] = scale;
    std::int8_t* codes = m_codes.data() + block * blockValues;
    // As for the rounded block: a NaN scale, or one without a finite inverse, leaves codes of zero.
    if (!(scale >= std::numeric_limits<float>::min())) {
        std::fill(codes, codes + blockValues, std::int8_t(0));
        return scale * 0.0f;
    }
    const std::int8_t* roundedCodes = rounded.m_codes.data() + block * blockValues;
    const float inverse = 1.0f / scale;
    std::int32_t codeSum = 0;
    // |x − x̂| ≤ d / 2 up to the roundings of x / d and of the difference, so the codes stay within ±127
    // once a hair's breadth past it is clamped.
    std::int8_t blockCodes[blockValues];
    for (std::int64_t k = 0; k < blockValues; ++k) {
        const float left = values[k] - roundedScale * float(std::int32_t(roundedCodes[k]));
        const auto code = std::int32_t(std::clamp(roundToNearest(left * inverse), -127.0f, 127.0f));
        blockCodes[k] = std::int8_t(code);
        codeSum += code;
    }
    std::copy(blockCodes, blockCodes + blockValues, codes);
    return scale * float(codeSum);
}

} // namespace tessary::inference
