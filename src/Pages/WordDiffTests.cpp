#include "Pages/WordDiff.h"
#include "Pages/WordDiffCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessary {
namespace {

using Kind = DiffSeg::Kind;

struct WordDiffCase {
    const char* name;
    std::string raw;
    std::string polished;
    std::vector<DiffSeg> expected;
};

std::string repeatedWords(std::size_t count, const std::string& word)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += (i ? " " : "") + word + std::to_string(i % 7);
    }
    return text;
}

TEST(WordDiff, AlignsWordsByTheirLongestCommonSubsequence)
{
    const std::vector<WordDiffCase> cases {
        { "identical", "one two three", "one two three",
            { { "one", Kind::same }, { "two", Kind::same }, { "three", Kind::same } } },
        { "empty raw", "", "two words", { { "two", Kind::added }, { "words", Kind::added } } },
        { "blank texts", " \n\t", "", {} },
        { "replaced word", "send it now", "send it later",
            { { "send", Kind::same }, { "it", Kind::same }, { "now", Kind::removed },
                { "later", Kind::added } } },
        { "swapped words", "a b", "b a",
            { { "a", Kind::removed }, { "b", Kind::same }, { "a", Kind::added } } },
        { "case counts", "hello", "Hello", { { "hello", Kind::removed }, { "Hello", Kind::added } } },
        { "punctuation counts", "now", "now.", { { "now", Kind::removed }, { "now.", Kind::added } } },
        { "CRLF separates", "one\r\ntwo", "one two", { { "one", Kind::same }, { "two", Kind::same } } },
        { "words left at the end", "a b c", "a",
            { { "a", Kind::same }, { "b", Kind::removed }, { "c", Kind::removed } } },
        { "inserted in the middle", "we go", "we all go",
            { { "we", Kind::same }, { "all", Kind::added }, { "go", Kind::same } } },
    };
    for (const auto& c : cases) {
        auto result = WordDiff::render(c.raw, c.polished);
        EXPECT_FALSE(result.isTooLong()) << c.name;
        EXPECT_EQ(result.segments(), c.expected) << c.name;
    }
}

TEST(WordDiff, SplitsOnlyAtSpaceLineFeedTabAndCarriageReturn)
{
    EXPECT_EQ(WordDiff::words("  a\tb\r\nc\u00a0d  "), (std::vector<std::string> { "a", "b", "c\u00a0d" }));
    EXPECT_TRUE(WordDiff::words("").empty());
}

TEST(WordDiff, DiffsUpTo800WordsASideAndMarksLongerTakesTooLong)
{
    auto at800 = repeatedWords(800, "w");
    auto at801 = repeatedWords(801, "w");
    auto diffed = WordDiff::render(at800, repeatedWords(800, "v"));
    ASSERT_FALSE(diffed.isTooLong());
    EXPECT_EQ(diffed.segments().size(), 1600U);
    EXPECT_TRUE(WordDiff::render(at801, at800).isTooLong());
    EXPECT_TRUE(WordDiff::render(at800, at801).isTooLong());
    EXPECT_TRUE(WordDiff::render(at801, at801).segments().empty());
}

TEST(WordDiffCache, EvictsTheFirstInsertedIdEvenAfterAHit)
{
    WordDiffCache cache;
    std::vector<QUuid> ids;
    for (int i = 0; i < 32; ++i) {
        ids.push_back(QUuid::createUuid());
        cache.render(ids.back(), "a", "b");
    }
    cache.render(ids.front(), "a", "b");
    EXPECT_EQ(cache.computations(), 32U);
    cache.render(QUuid::createUuid(), "a", "b");
    EXPECT_FALSE(cache.contains(ids.front()));
    EXPECT_TRUE(cache.contains(ids[1]));
    EXPECT_EQ(cache.size(), 32U);
}

TEST(WordDiffCache, RecomputesChangedTextsInTheirOwnSlot)
{
    WordDiffCache cache;
    auto first = QUuid::createUuid();
    cache.render(first, "old", "old");
    std::vector<QUuid> others;
    for (int i = 0; i < 31; ++i) {
        others.push_back(QUuid::createUuid());
        cache.render(others.back(), "x", "x");
    }
    const auto& changed = cache.render(first, "old", "new");
    EXPECT_EQ(
        changed.segments(), (std::vector<DiffSeg> { { "old", Kind::removed }, { "new", Kind::added } }));
    EXPECT_EQ(cache.computations(), 33U);
    EXPECT_EQ(cache.render(first, "old", "new"), changed);
    EXPECT_EQ(cache.computations(), 33U);

    // The changed entry kept its place at the front of the eviction order.
    cache.render(QUuid::createUuid(), "y", "y");
    EXPECT_FALSE(cache.contains(first));
    EXPECT_TRUE(cache.contains(others.front()));
}

TEST(WordDiffCache, CachesTooLongResults)
{
    WordDiffCache cache;
    auto id = QUuid::createUuid();
    auto text = repeatedWords(801, "w");
    EXPECT_TRUE(cache.render(id, text, "short").isTooLong());
    EXPECT_TRUE(cache.render(id, text, "short").isTooLong());
    EXPECT_EQ(cache.computations(), 1U);
}

} // namespace
} // namespace tessary
