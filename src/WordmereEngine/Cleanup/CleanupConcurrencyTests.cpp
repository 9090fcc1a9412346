#include "WordmereEngine/Cleanup/Chunker.h"
#include "WordmereEngine/Cleanup/FixedRegex.h"
#include "WordmereEngine/Cleanup/RegexUtil.h"
#include "WordmereEngine/Cleanup/SpokenCommandPass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace wordmere {
namespace {

constexpr int threadCount = 8;
constexpr const char16_t* brokenPattern = u"(never closed";

const std::optional<Regex>& sharedWord()
{
    static const FixedRegex regex(u"\\b(\\w)(\\w*)\\b");
    return regex.regex();
}

// Runs the passes that share fixed patterns from eight threads at once, all starting together so that the
// first uses race; every thread must see the same results.
TEST(CleanupConcurrency, FixedPatternsServeEightThreadsAtOnce)
{
    const std::string dictated
        = "Dear team, new paragraph. We met, comma, then left. Is it done, question mark";
    const std::string expectedCommands = "Dear team,\n\nWe met, then left. Is it done?";
    const std::vector<std::string> expectedChunks { "One two. Three,", "four five six" };
    std::atomic<int> ready = 0;
    std::atomic<int> mismatches = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&] {
            ++ready;
            while (ready < threadCount) {
                std::this_thread::yield();
            }
            for (int round = 0; round < 20; ++round) {
                if (SpokenCommandPass::apply(dictated) != expectedCommands) {
                    ++mismatches;
                }
                if (Chunker::splitForModel("One two. Three, four five six", 3) != expectedChunks) {
                    ++mismatches;
                }
                const icu::UnicodeString capitalized = RegexUtil::replaceGroups(
                    u"ab cd", sharedWord(), [](const std::vector<icu::UnicodeString>& groups) {
                        icu::UnicodeString first(groups[1]);
                        return first.toUpper() + groups[2];
                    });
                if (capitalized != u"Ab Cd") {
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

TEST(CleanupConcurrency, RecordsAFixedPatternThatDoesNotCompile)
{
    const FixedRegex broken(brokenPattern);
    EXPECT_FALSE(broken.regex());
    const std::vector<icu::UnicodeString> failures = FixedRegex::failures();
    EXPECT_NE(std::find(failures.begin(), failures.end(), icu::UnicodeString(brokenPattern)), failures.end());
    EXPECT_EQ(RegexUtil::replaceFn(u"never closed", broken.regex(),
                  [](const icu::UnicodeString&) { return icu::UnicodeString(u"X"); }),
        u"never closed");
}

TEST(CleanupConcurrency, EveryFixedPatternOfThePassesCompiles)
{
    // First use compiles each pass's patterns.
    EXPECT_EQ(SpokenCommandPass::apply("Hi, comma, there"), "Hi, there");
    EXPECT_EQ(Chunker::splitForModel("A b, c d. E f", 2).size(), 3u);
    EXPECT_EQ(Chunker::splitSentences("A. B").size(), 2u);
    EXPECT_EQ(Chunker::splitClauses("a, b").size(), 2u);
    for (const icu::UnicodeString& failure : FixedRegex::failures()) {
        std::string pattern;
        EXPECT_EQ(failure, icu::UnicodeString(brokenPattern)) << failure.toUTF8String(pattern);
    }
}

} // namespace
} // namespace wordmere
