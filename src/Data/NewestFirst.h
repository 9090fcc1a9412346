#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>

namespace tessary {

// True when the left record is dated after the right one.
struct NewerFirst {
    template <typename Dated> bool operator()(const Dated& left, const Dated& right) const
    {
        return left.date > right.date;
    }
};

// Orders a list of dated records newest first; records of equal dates keep their order.
template <typename List> void sortNewestFirst(List& records)
{
    std::stable_sort(records.begin(), records.end(), NewerFirst());
}

template <typename List> bool isNewestFirst(const List& records)
{
    return std::is_sorted(records.begin(), records.end(), NewerFirst());
}

// Adds a record to a list already newest first, before every record that is not newer (where a stable sort
// would put it had it come first), and returns its index: one binary search and one insertion, which a list
// with room at its front makes cheap there, where the newest take goes.
template <typename List> std::size_t insertNewestFirst(List& records, typename List::value_type record)
{
    auto at = std::partition_point(
        records.begin(), records.end(), [&](const auto& existing) { return NewerFirst()(existing, record); });
    auto inserted = records.insert(at, std::move(record));
    return std::size_t(inserted - records.begin());
}

} // namespace tessary
