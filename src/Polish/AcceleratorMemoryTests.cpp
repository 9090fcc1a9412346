#include "Polish/AcceleratorMemory.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

TEST(AcceleratorMemoryTest, RecordsLimitsClearingsAndReservations)
{
    AcceleratorMemory memory;
    EXPECT_EQ(memory.recommendedWorkingSetBytes(), 0u);
    memory.setCacheLimit(256);
    memory.setCacheLimit(512);
    memory.clearCache();
    EXPECT_EQ(memory.cacheLimits(), (std::vector<std::uint64_t> { 256, 512 }));
    EXPECT_EQ(memory.cacheClearCount(), 1);

    WiredMemoryTicket first { "a", 100 };
    WiredMemoryTicket second { "b", 50 };
    auto limits = testing::runOnMain([&]() -> Async<std::pair<std::int64_t, std::int64_t>> {
        auto one = co_await memory.startReservation(first);
        auto two = co_await memory.startReservation(second);
        co_await memory.endReservation(first);
        co_await memory.endReservation(first);
        co_return std::pair { one, two };
    });

    EXPECT_EQ(limits.first, 100);
    EXPECT_EQ(limits.second, 150);
    EXPECT_EQ(memory.activeReservations(), std::vector<WiredMemoryTicket> { second });
    EXPECT_EQ(memory.startedReservations(), (std::vector<WiredMemoryTicket> { first, second }));
}

TEST(AcceleratorMemoryTest, AWorkingSetCanBeGiven)
{
    AcceleratorMemory memory(12);
    EXPECT_EQ(memory.recommendedWorkingSetBytes(), 12u);
    memory.setRecommendedWorkingSetBytes(4);
    EXPECT_EQ(memory.recommendedWorkingSetBytes(), 4u);
}

} // namespace
} // namespace tessary
