#pragma once

#include "Inference/ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>

namespace tessary::inference {

// Calls body(begin, end) over [0, count) in pieces of `piece` items that the pool's threads take one after
// another as each comes free. A thread held up (by the machine's other work, say) delays the loop by the
// piece it holds, not by the whole share of a loop's chunks that it claimed; for loops of many pieces of even
// cost, a prompt's products for instance.
inline void forPulledPieces(ThreadPool& pool, std::int64_t count, std::int64_t piece,
    const std::function<void(std::int64_t begin, std::int64_t end)>& body)
{
    const std::int64_t pieces = (count + piece - 1) / piece;
    std::atomic<std::int64_t> next { 0 };
    pool.parallelFor(std::min<std::int64_t>(pieces, pool.size()), 1, [&](std::int64_t, std::int64_t) {
        for (std::int64_t taken = next.fetch_add(1); taken < pieces; taken = next.fetch_add(1))
            body(taken * piece, std::min(count, (taken + 1) * piece));
    });
}

} // namespace tessary::inference
