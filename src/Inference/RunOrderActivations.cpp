#include "Inference/RunOrderActivations.h"

#include <cassert>

namespace tessary::inference {

RunOrderActivations::RunOrderActivations(
    const float* x, std::int64_t rows, std::int64_t cols, std::int64_t groupSize)
    : m_x(x)
    , m_cols(cols)
    , m_groupSize(groupSize)
    , m_runs(std::size_t(rows * cols))
    , m_sums(std::size_t(rows * (cols / groupSize)))
{
    assert(cols % runValues == 0 && cols % groupSize == 0);
    for (std::int64_t first = 0; first < rows * cols; first += runValues) {
        for (std::int64_t l = 0; l < 8; ++l) {
            for (std::int64_t s = 0; s < 8; ++s)
                m_runs[std::size_t(first + 8 * s + l)] = x[first + 8 * l + s];
        }
    }
    for (std::int64_t g = 0; g < std::int64_t(m_sums.size()); ++g) {
        double sum = 0;
        for (std::int64_t k = g * groupSize; k < (g + 1) * groupSize; ++k)
            sum += x[k];
        m_sums[std::size_t(g)] = float(sum);
    }
}

} // namespace tessary::inference
