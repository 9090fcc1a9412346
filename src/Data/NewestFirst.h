#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace tessary {

// Orders dated records newest first; records of equal dates keep their order.
template <typename Dated> void sortNewestFirst(std::vector<Dated>& records)
{
    std::stable_sort(records.begin(), records.end(),
        [](const Dated& left, const Dated& right) { return left.date > right.date; });
}

// Adds a record where placing it first and sorting newest first would put it, before every record that is not
// newer; on a list already in that order it is one search and one insertion instead of a sort. Returns the
// record's index, or nothing when the list was out of order and every record may have moved.
template <typename Dated>
std::optional<std::size_t> insertNewestFirst(std::vector<Dated>& records, Dated record)
{
    auto newer = [](const Dated& left, const Dated& right) { return left.date > right.date; };
    if (!std::is_sorted(records.begin(), records.end(), newer)) {
        records.insert(records.begin(), std::move(record));
        sortNewestFirst(records);
        return std::nullopt;
    }
    auto at = std::partition_point(
        records.begin(), records.end(), [&](const Dated& existing) { return existing.date > record.date; });
    auto inserted = records.insert(at, std::move(record));
    return std::size_t(inserted - records.begin());
}

} // namespace tessary
