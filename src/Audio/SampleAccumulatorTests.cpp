#include "Audio/SampleAccumulator.h"
#include "Foundation/ManualClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;

struct AppendCase {
    const char* name;
    std::vector<std::size_t> chunks;
    std::vector<bool> reports;
    std::size_t finalCount;
    bool capped;
};

class SampleAccumulatorCap : public ::testing::TestWithParam<AppendCase> { };

TEST_P(SampleAccumulatorCap, CutsAtTheCapAndReportsItOnce)
{
    ManualClock clock;
    SampleAccumulator accumulator(10, clock);
    const auto& param = GetParam();
    for (std::size_t i = 0; i < param.chunks.size(); ++i) {
        std::vector<float> chunk(param.chunks[i], float(i + 1));
        EXPECT_EQ(accumulator.append(chunk), param.reports[i]) << "chunk " << i;
    }
    EXPECT_EQ(accumulator.count(), param.finalCount);
    auto taken = accumulator.take();
    ASSERT_EQ(taken.size(), param.finalCount);
    EXPECT_EQ(accumulator.isCapped(), param.capped);
}

INSTANTIATE_TEST_SUITE_P(Cases, SampleAccumulatorCap,
    ::testing::Values(AppendCase { "fillsExactly", { 4, 6 }, { false, false }, 10, false },
        AppendCase { "emptyChunkAtTheCapReports", { 10, 0, 3 }, { false, true, false }, 10, true },
        AppendCase { "crossingChunkIsCut", { 7, 5, 2 }, { false, true, false }, 10, true },
        AppendCase { "underTheCap", { 3, 0, 3 }, { false, false, false }, 6, false }),
    [](const auto& info) { return info.param.name; });

TEST(SampleAccumulator, FirstSampleTimeComesFromTheFirstNonEmptyChunk)
{
    ManualClock clock;
    SampleAccumulator accumulator(100, clock);
    accumulator.append({});
    EXPECT_FALSE(accumulator.firstSampleAt());
    clock.advance(40ms);
    auto expected = clock.now();
    accumulator.append(std::vector<float>(5, 0.5f));
    clock.advance(40ms);
    accumulator.append(std::vector<float>(5, 0.5f));
    EXPECT_EQ(accumulator.firstSampleAt(), expected);
}

TEST(SampleAccumulator, TakeKeepsTheCapAndFirstTimeUntilReset)
{
    ManualClock clock;
    SampleAccumulator accumulator(4, clock);
    EXPECT_TRUE(accumulator.append(std::vector<float>(6, 1.0f)));
    auto taken = accumulator.take();
    EXPECT_EQ(taken, std::vector<float>(4, 1.0f));
    EXPECT_EQ(accumulator.count(), 0u);
    EXPECT_TRUE(accumulator.isCapped());
    EXPECT_TRUE(accumulator.firstSampleAt());

    accumulator.reset();
    EXPECT_FALSE(accumulator.isCapped());
    EXPECT_FALSE(accumulator.firstSampleAt());
    EXPECT_FALSE(accumulator.append(std::vector<float>(4, 1.0f)));
}

} // namespace
} // namespace tessary
