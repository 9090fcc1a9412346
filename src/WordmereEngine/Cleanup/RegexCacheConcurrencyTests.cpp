#include "WordmereEngine/Cleanup/RegexCache.h"
#include "WordmereEngine/Cleanup/RegexMatch.h"
#include "WordmereEngine/Cleanup/RegexOptions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace wordmere {
namespace {

constexpr int regexCacheThreadCount = 8;

// Eight threads ask a cache smaller than their patterns for the same patterns at once, so that lookups,
// insertions and evictions race; every thread must get the pattern it asked for.
TEST(RegexCacheConcurrency, ServesEightThreadsWhileEvicting)
{
    RegexCache cache(4);
    std::vector<icu::UnicodeString> words;
    for (int i = 0; i < 12; ++i) {
        words.push_back(icu::UnicodeString::fromUTF8("term" + std::to_string(i)));
    }
    std::atomic<int> ready = 0;
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < regexCacheThreadCount; ++t) {
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < regexCacheThreadCount) {
                std::this_thread::yield();
            }
            for (int round = 0; round < 20; ++round) {
                const icu::UnicodeString& word = words[std::size_t((t + round) % int(words.size()))];
                const std::optional<Regex> regex
                    = cache.compiled(u"\\b" + word + u"\\b", RegexOptions::caseInsensitive);
                icu::UnicodeString upper(word);
                const std::optional<std::vector<RegexMatch>> found
                    = regex ? regex->allMatches(u"say " + upper.toUpper() + u" twice") : std::nullopt;
                if (!found || found->size() != 1 || found->front().text().caseCompare(word, 0) != 0) {
                    wrong.fetch_add(1);
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_LE(cache.size(), 4U);
}

} // namespace
} // namespace wordmere
