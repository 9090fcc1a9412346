#pragma once

#include <algorithm>
#include <vector>

namespace tessary {

// Orders dated records newest first; records of equal dates keep their order.
template <typename Dated> void sortNewestFirst(std::vector<Dated>& records)
{
    std::stable_sort(records.begin(), records.end(),
        [](const Dated& left, const Dated& right) { return left.date > right.date; });
}

} // namespace tessary
