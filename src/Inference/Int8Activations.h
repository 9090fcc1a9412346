#pragma once

#include "Inference/ThreadPool.h"

#include <boost/align/aligned_allocator.hpp>

#include <cstdint>
#include <vector>

namespace tessary::inference {

// Activation rows rounded once per matrix product for the integer dot products of quantised weights. Each
// block of 32 values gets one f32 scale d = max|x| / 127 and the int8 codes round(x / d), so every value is
// off by at most d / 2. The sums of the rounded values (d · Σ codes) over groups of `sumValues` go along for
// the bias term of affine groups: with the rounded sums, w = s · q + b sees the same rounded activations as a
// whole, and the error stays Σ w · (x̂ − x), small where b centres the codes, instead of Σ s · q · (x̂ − x). A
// block holding NaN or infinity gets a NaN scale, so the products it enters come out NaN as they would in
// f32.
class Int8Activations {
public:
    static constexpr std::int64_t blockValues = 32;

    static constexpr std::int64_t runValues = 2 * blockValues;

    // The residual's block scale is its rounded block's scale over this: x − x̂ lies within ±d / 2, so its
    // codes at d / 254 fit int8, and a value's two codes c and e add up exactly to 254 · c + e at the
    // residual's scale.
    static constexpr std::int32_t residualShare = 254;

    // `rows` rows of `cols` values each, row after row; `cols` is a multiple of `sumValues`, and that of 32.
    // With `nibbleOrder`, every whole run of 64 values (two blocks) is also kept in the order of 4-bit codes
    // packed two to a byte: the 32 codes of even index, then the 32 of odd index, so that the low and the
    // high nibbles of the run's 32 bytes meet their activations without a shuffle; the run's two block
    // scales go along spread over eight floats, four each.
    // With a `pool`, the rows are rounded over its threads.
    Int8Activations(const float* x, std::int64_t rows, std::int64_t cols,
        std::int64_t sumValues = blockValues, bool nibbleOrder = false, ThreadPool* pool = nullptr);

    // What `rounded` (made from the same x) left over, x − x̂, rounded in the same form at the fixed scale
    // d / residualShare of each block (ActivationPrecision::SplitInt8): every value is then off by at most
    // d / 508, and the integer products of both roundings can be added before they are scaled. In nibble
    // order, the two codes of each value are also kept added up, as combinedCodes.
    Int8Activations(const float* x, const Int8Activations& rounded, ThreadPool* pool = nullptr);

    std::int64_t blocksPerRow() const { return m_blocksPerRow; }
    const std::int8_t* codes(std::int64_t row) const
    {
        return m_codes.data() + row * m_blocksPerRow * blockValues;
    }
    const float* scales(std::int64_t row) const { return m_scales.data() + row * m_blocksPerRow; }
    // One sum per `sumValues` values.
    const float* sums(std::int64_t row) const { return m_sums.data() + row * m_sumsPerRow; }
    std::int64_t runsPerRow() const { return m_blocksPerRow / 2; }
    // The codes in nibble order and the scales of each run, 64 and 8 per run; null without `nibbleOrder`.
    const std::int8_t* nibbleOrderCodes(std::int64_t row) const
    {
        return m_nibbleCodes.empty() ? nullptr : m_nibbleCodes.data() + row * runsPerRow() * runValues;
    }
    const float* runScales(std::int64_t row) const
    {
        return m_runScales.empty() ? nullptr : m_runScales.data() + row * runsPerRow() * 8;
    }
    // For a residual in nibble order, residualShare · c + e of each value (c its rounded code, e its residual
    // code; |c|, |e| ≤ 127, so the sum fits 16 bits), 64 per run in the order of the run's 16-bit words of
    // 4-bit codes: the values 4j + t (j = 0 … 15) of every t = 0 … 3 in turn, so that the nibble t of each
    // word meets its value's sum in the word's lane. Null otherwise.
    const std::int16_t* combinedCodes(std::int64_t row) const
    {
        return m_combinedCodes.empty() ? nullptr : m_combinedCodes.data() + row * runsPerRow() * runValues;
    }

private:
    // Rounds every row with round(values, first block, block count, code sums), which writes the blocks'
    // scales and codes, over the pool's threads if there is one.
    template <typename Round>
    void roundRows(const float* x, std::int64_t rows, std::int64_t blocksPerSum, bool nibbleOrder,
        ThreadPool* pool, const Round& round);
    void keepNibbleOrder(std::int64_t begin, std::int64_t end);
    void keepCombinedCodes(const Int8Activations& rounded, std::int64_t begin, std::int64_t end);

    // The kernels load codes and run scales 32 bytes at a time, from offsets that are multiples of 32 in a
    // row; buffers on cache-line boundaries keep each load within one line.
    template <typename T> using Aligned = std::vector<T, boost::alignment::aligned_allocator<T, 64>>;

    std::int64_t m_blocksPerRow;
    std::int64_t m_sumsPerRow;
    Aligned<std::int8_t> m_codes;
    std::vector<float> m_scales;
    std::vector<float> m_sums;
    Aligned<std::int8_t> m_nibbleCodes;
    Aligned<float> m_runScales;
    Aligned<std::int16_t> m_combinedCodes;
};

} // namespace tessary::inference
