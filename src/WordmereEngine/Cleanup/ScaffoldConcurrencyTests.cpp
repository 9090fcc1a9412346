#include "WordmereEngine/Cleanup/ScaffoldCasing.h"
#include "WordmereEngine/Cleanup/ScaffoldCleanup.h"
#include "WordmereEngine/Cleanup/ScaffoldDashes.h"
#include "WordmereEngine/Cleanup/ScaffoldDenoise.h"
#include "WordmereEngine/Cleanup/ScaffoldEmail.h"
#include "WordmereEngine/Cleanup/ScaffoldMoney.h"
#include "WordmereEngine/Cleanup/ScaffoldNumbers.h"
#include "WordmereEngine/Cleanup/ScaffoldSpellouts.h"
#include "WordmereEngine/Cleanup/ScaffoldTimes.h"
#include "WordmereEngine/Cleanup/ScaffoldUnits.h"
#include "WordmereEngine/Cleanup/StylePasses.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace wordmere {
namespace {

// Every English rule pass in the order the pipeline chains them, so that each builds its tables and
// patterns on first use.
std::string scaffoldChain(const std::string& text)
{
    const std::vector<std::string> vocabulary { "iPhone", "JSON" };
    std::string result = ScaffoldPasses::denoise(text);
    result = ScaffoldPasses::joinSpellouts(result, vocabulary);
    result = ScaffoldPasses::spokenDigitSequence(result);
    result = ScaffoldPasses::collapseMarkedSpellout(result, vocabulary);
    result = ScaffoldPasses::joinCompoundNumbers(result);
    result = ScaffoldPasses::moneyFormat(result);
    result = ScaffoldPasses::stripEmDashes(result, "email");
    result = ScaffoldPasses::numeralsConservative(result);
    result = ScaffoldPasses::digitizeTimes(result);
    result = ScaffoldPasses::unitsNormalize(result);
    result = ScaffoldPasses::cleanup(result);
    result = ScaffoldPasses::propercase(result, "email", vocabulary);
    result = ScaffoldPasses::expandContractions(result, "email");
    result = ScaffoldPasses::emailLayout(result, "email");
    return StylePasses::applyStyle(result, TextCategory::email, TextStyle::formal);
}

const std::string scaffoldDictated
    = "hi Sam, um the the j s o n file is twenty-five gigs—we're gonna meet at "
      "nine on monday, it costs 1500 dollars, call five five five one two, thanks";
const std::string scaffoldExpected
    = "Hi Sam,\n\nThe JSON file is 25 GB, we're going to meet at 9 on Monday, it "
      "costs $1,500, call 55512.\n\nThanks.";

TEST(ScaffoldConcurrency, ChainsEveryPassLikeThePipeline)
{
    EXPECT_EQ(scaffoldChain(scaffoldDictated), scaffoldExpected);
}

// The first uses race on purpose: all eight threads start together.
TEST(ScaffoldConcurrency, PassesServeEightThreadsAtOnce)
{
    constexpr int threadCount = 8;
    std::atomic<int> ready = 0;
    std::atomic<int> mismatches = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&] {
            ++ready;
            while (ready < threadCount) {
                std::this_thread::yield();
            }
            for (int round = 0; round < 5; ++round) {
                if (scaffoldChain(scaffoldDictated) != scaffoldExpected) {
                    ++mismatches;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches, 0);
}

} // namespace
} // namespace wordmere
