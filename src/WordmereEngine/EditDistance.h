#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace wordmere {

// The optimal-string-alignment distance between two sequences of lengths `a` and `b`, where `same(i, j)`
// tells whether element i of the first equals element j of the second. A transposed pair counts as one
// edit and is never edited again. A distance above `limit` is returned as limit + 1: only the cells within
// `limit` of the diagonal can hold a smaller value, so no other cell is computed, and the search stops
// once a whole row exceeds the limit (row minima never decrease).
template <typename Same>
std::int32_t optimalStringAlignment(std::int32_t a, std::int32_t b, Same same,
    std::int32_t limit = std::numeric_limits<std::int32_t>::max() - 1)
{
    const std::int32_t beyond = limit + 1;
    if (a == 0 || b == 0 || std::abs(a - b) > limit) {
        return std::min(std::max(a, b), beyond);
    }
    constexpr std::int32_t stackColumns = 64;
    std::array<std::int32_t, 3 * (stackColumns + 1)> stackRows;
    std::vector<std::int32_t> heapRows;
    std::int32_t* rows = stackRows.data();
    if (b > stackColumns) {
        heapRows.resize(3 * std::size_t(b + 1));
        rows = heapRows.data();
    }
    // Three rolling rows: i - 2, i - 1 and i.
    auto row = [&](std::int32_t i) { return rows + std::size_t(i % 3) * std::size_t(b + 1); };
    for (std::int32_t j = 0; j <= b; ++j) {
        row(0)[j] = j;
    }
    for (std::int32_t i = 1; i <= a; ++i) {
        std::int32_t* current = row(i);
        const std::int32_t* previous = row(i - 1);
        const std::int32_t first = std::max(1, i - limit);
        const std::int32_t last = b - i <= limit ? b : i + limit;
        current[0] = i;
        current[first - 1] = first == 1 ? i : beyond;
        if (last < b) {
            current[last + 1] = beyond;
        }
        std::int32_t rowMinimum = first == 1 ? i : beyond;
        for (std::int32_t j = first; j <= last; ++j) {
            const bool equal = same(i - 1, j - 1);
            std::int32_t d
                = std::min({ previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (equal ? 0 : 1) });
            if (i > 1 && j > 1 && same(i - 1, j - 2) && same(i - 2, j - 1)) {
                d = std::min(d, row(i - 2)[j - 2] + 1);
            }
            current[j] = d;
            rowMinimum = std::min(rowMinimum, d);
        }
        if (rowMinimum > limit) {
            return beyond;
        }
    }
    return std::min(row(a)[b], beyond);
}

} // namespace wordmere
