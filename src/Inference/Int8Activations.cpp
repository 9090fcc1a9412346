#include "Inference/Int8Activations.h"

#include "Inference/KernelTable.h"

#include <cassert>
#include <cstddef>
#include <vector>

namespace tessary::inference {

template <typename Round>
void Int8Activations::roundRows(const float* x, std::int64_t rows, std::int64_t blocksPerSum,
    bool nibbleOrder, ThreadPool* pool, const Round& round)
{
    if (nibbleOrder) {
        m_nibbleCodes.resize(std::size_t(rows * runsPerRow() * runValues));
        m_runScales.resize(std::size_t(rows * runsPerRow() * 8));
    }
    const auto roundRange = [&](std::int64_t begin, std::int64_t end) {
        const std::int64_t first = begin * m_blocksPerRow;
        const std::int64_t count = (end - begin) * m_blocksPerRow;
        std::vector<std::int32_t> codeSums(static_cast<std::size_t>(count));
        round(x + first * blockValues, first, count, codeSums.data());
        for (std::int64_t b = 0; b < count; ++b)
            m_sums[std::size_t((first + b) / blocksPerSum)]
                += m_scales[std::size_t(first + b)] * float(codeSums[std::size_t(b)]);
        if (nibbleOrder)
            keepNibbleOrder(begin, end);
    };
    // Rows own their blocks and sums, so threads rounding different rows never share a value.
    if (pool)
        pool->parallelFor(rows, 1, roundRange);
    else
        roundRange(0, rows);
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
        [this](const float* values, std::int64_t first, std::int64_t count, std::int32_t* codeSums) {
            dispatchedKernels().roundInt8Blocks(
                values, count, m_scales.data() + first, m_codes.data() + first * blockValues, codeSums);
        });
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
        [this, &rounded](
            const float* values, std::int64_t first, std::int64_t count, std::int32_t* codeSums) {
            dispatchedKernels().roundInt8Residuals(values, count, rounded.m_scales.data() + first,
                rounded.m_codes.data() + first * blockValues, m_scales.data() + first,
                m_codes.data() + first * blockValues, codeSums);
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
    for (std::int64_t row = begin; row < end; ++row)
        dispatchedKernels().combineInt8Codes(rounded.codes(row), codes(row), runsPerRow(),
            m_combinedCodes.data() + row * runsPerRow() * runValues);
}

} // namespace tessary::inference
