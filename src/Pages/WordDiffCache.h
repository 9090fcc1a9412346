#pragma once

#include "Pages/DiffRender.h"

#include <QHash>
#include <QUuid>

#include <cstddef>
#include <deque>
#include <string>

namespace tessary {

// The word diffs of the most recently inserted history entries, so a row showing the model's edits is
// diffed once per entry and text pair. Eviction is first in, first out: a hit does not reorder, and an entry
// whose texts changed is recomputed in its own slot. Main thread only.
class WordDiffCache {
public:
    static constexpr std::size_t capacity = 32;

    // The process-wide cache the dictation rows share.
    static WordDiffCache& shared();

    const DiffRender& render(const QUuid& id, const std::string& raw, const std::string& polished);

    bool contains(const QUuid& id) const { return store_.contains(id); }
    std::size_t size() const { return static_cast<std::size_t>(store_.size()); }
    // How many diffs were computed since the cache was made.
    std::size_t computations() const { return computations_; }

private:
    struct Slot {
        std::string raw;
        std::string polished;
        DiffRender render;
    };

    QHash<QUuid, Slot> store_;
    std::deque<QUuid> insertionOrder_;
    std::size_t computations_ = 0;
};

} // namespace tessary
