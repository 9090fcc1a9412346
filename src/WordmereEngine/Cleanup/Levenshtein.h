#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace wordmere {

// The Levenshtein distance (insertions, deletions and substitutions at cost 1; no transpositions) between
// two sequences of lengths `a` and `b`, where `same(i, j)` tells whether element i of the first equals
// element j of the second. A distance above `limit` is returned as limit + 1: only the cells within `limit`
// of the diagonal can hold a smaller value, so no other cell is computed, and the search stops once a whole
// row exceeds the limit.
template <typename Same>
std::int32_t levenshteinDistance(std::int32_t a, std::int32_t b, Same same,
    std::int32_t limit = std::numeric_limits<std::int32_t>::max() - 1)
{
    const std::int32_t beyond = limit + 1;
    if (a == 0 || b == 0 || std::abs(a - b) > limit) {
        return std::min(std::max(a, b), beyond);
    }
    constexpr std::int32_t stackColumns = 64;
    std::array<std::int32_t, 2 * (stackColumns + 1)> stackRows;
    std::vector<std::int32_t> heapRows;
    std::int32_t* previous = stackRows.data();
    if (b > stackColumns) {
        heapRows.resize(2 * std::size_t(b + 1));
        previous = heapRows.data();
    }
    std::int32_t* current = previous + (b + 1);
    for (std::int32_t j = 0; j <= b; ++j) {
        previous[j] = j;
    }
    for (std::int32_t i = 1; i <= a; ++i) {
        const std::int32_t first = std::max(1, i - limit);
        const std::int32_t last = b - i <= limit ? b : i + limit;
        current[first - 1] = first == 1 ? i : beyond;
        std::int32_t rowMinimum = current[first - 1];
        for (std::int32_t j = first; j <= last; ++j) {
            const std::int32_t substitution = previous[j - 1] + (same(i - 1, j - 1) ? 0 : 1);
            current[j] = std::min({ previous[j] + 1, current[j - 1] + 1, substitution });
            rowMinimum = std::min(rowMinimum, current[j]);
        }
        if (last < b) {
            current[last + 1] = beyond;
        }
        if (rowMinimum > limit) {
            return beyond;
        }
        std::swap(previous, current);
    }
    return std::min(previous[b], beyond);
}

} // namespace wordmere
