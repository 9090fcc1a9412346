#include "Inference/PulledPieces.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace tessary::inference {
namespace {

// Every index once, in pieces of the given size but the last, on a pool of one thread and of several.
TEST(PulledPieces, CoverEveryIndexOnceInPiecesOfTheGivenSize)
{
    for (const unsigned threads : { 1u, 3u }) {
        ThreadPool pool(threads);
        for (const std::int64_t count : { 0, 1, 15, 16, 17, 1000 }) {
            SCOPED_TRACE(std::to_string(count) + " items on " + std::to_string(threads) + " threads");
            std::vector<std::atomic<int>> hits(static_cast<std::size_t>(count));
            std::atomic<bool> misshaped { false };
            forPulledPieces(pool, count, 16, [&](std::int64_t begin, std::int64_t end) {
                misshaped = misshaped || begin % 16 != 0 || (end - begin != 16 && end != count);
                for (std::int64_t i = begin; i < end; ++i)
                    ++hits[std::size_t(i)];
            });
            EXPECT_FALSE(misshaped);
            for (std::int64_t i = 0; i < count; ++i)
                ASSERT_EQ(hits[std::size_t(i)], 1) << "index " << i;
        }
    }
}

} // namespace
} // namespace tessary::inference
