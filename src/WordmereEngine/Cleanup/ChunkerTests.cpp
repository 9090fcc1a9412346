#include "WordmereEngine/Cleanup/Chunker.h"
#include "WordmereEngine/ContractV2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wordmere {
namespace {

using Strings = std::vector<std::string>;

// `count` words "w1 w2 …" numbered from `first`, the last one followed by `ending`.
std::string words(int first, int count, const std::string& ending = "")
{
    std::string text;
    for (int i = first; i < first + count; ++i) {
        text += (text.empty() ? "w" : " w") + std::to_string(i);
    }
    return text + ending;
}

std::vector<std::int32_t> wordCounts(const Strings& chunks)
{
    std::vector<std::int32_t> counts;
    for (const std::string& chunk : chunks) {
        counts.push_back(ContractV2::wordCount(chunk));
    }
    return counts;
}

std::string joined(const Strings& chunks)
{
    std::string text;
    for (const std::string& chunk : chunks) {
        text += (text.empty() ? "" : " ") + chunk;
    }
    return text;
}

TEST(Chunker, GivesNoChunkForABlankText)
{
    EXPECT_TRUE(Chunker::splitForModel("", 1100).empty());
    EXPECT_TRUE(Chunker::splitForModel(" \n\t\u00a0 \u2029", 1100).empty());
}

TEST(Chunker, TakesALimitBelowTwoAsOneWordPerChunk)
{
    for (const std::int32_t limit : { 1, 0, -3 }) {
        SCOPED_TRACE(limit);
        EXPECT_EQ(Chunker::splitForModel("One two. Three, four", limit),
            (Strings { "One", "two.", "Three,", "four" }));
    }
}

TEST(Chunker, PacksWholeSentencesUpToTheLimit)
{
    std::string text;
    for (int sentence = 0; sentence < 100; ++sentence) {
        text += words(sentence * 20, 20, ". ");
    }
    const Strings chunks = Chunker::splitForModel(text, 1100);
    EXPECT_EQ(wordCounts(chunks), (std::vector<std::int32_t> { 1100, 900 }));
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].substr(chunks[0].size() - 6), "w1099.");
    EXPECT_EQ(chunks[1].substr(0, 6), "w1100 ");
    EXPECT_EQ(joined(chunks) + " ", text);
}

TEST(Chunker, CutsALongSentenceAtItsCommas)
{
    std::string sentence;
    for (int clause = 0; clause < 5; ++clause) {
        sentence += words(clause * 30, 30, clause < 4 ? ", " : ".");
    }
    const Strings chunks = Chunker::splitForModel("Short one. " + sentence, 105);
    EXPECT_EQ(wordCounts(chunks), (std::vector<std::int32_t> { 92, 60 }));
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0], "Short one. " + words(0, 30, ", ") + words(30, 30, ", ") + words(60, 30, ","));
    EXPECT_EQ(chunks[1], words(90, 30, ", ") + words(120, 30, "."));
}

TEST(Chunker, CutsAClauseWithoutCommasIntoWindows)
{
    const Strings chunks = Chunker::splitForModel(words(0, 250, "."), 105);
    EXPECT_EQ(wordCounts(chunks), (std::vector<std::int32_t> { 105, 105, 40 }));
    EXPECT_EQ(joined(chunks), words(0, 250, "."));
}

TEST(Chunker, KeepsWordsAndOrderButNotLineBreaksOrSpaceRuns)
{
    const Strings chunks
        = Chunker::splitForModel("  First   line\nsecond\r\n\r\nline.\tThird\u00a0word  ", 1100);
    EXPECT_EQ(chunks, (Strings { "First line second line. Third word" }));
    EXPECT_EQ(
        wordCounts(Chunker::splitForModel("a\u00a0b\u2003c", 1)), (std::vector<std::int32_t> { 1, 1, 1 }));
}

TEST(Chunker, SplitsSentencesAtTerminatorsBeforeWhitespace)
{
    struct Case {
        std::string text;
        Strings sentences;
    };
    const Case cases[] = {
        { "no terminal punctuation at all", { "no terminal punctuation at all" } },
        { "He said 'Stop!' Then he left.", { "He said 'Stop!'", "Then he left." } },
        { "Really?! (Yes.) \"Fine.\" Next", { "Really?!", "(Yes.)", "\"Fine.\"", "Next" } },
        { "It costs 3.5 dollars.See you. Mr. Smith", { "It costs 3.5 dollars.See you.", "Mr.", "Smith" } },
        { "One.\n\nTwo!   ", { "One.", "Two!" } },
        { "[x.] y", { "[x.]", "y" } },
        { "   ", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Chunker::splitSentences(c.text), c.sentences);
    }
}

TEST(Chunker, SplitsClausesAfterCommasFollowedByWhitespace)
{
    EXPECT_EQ(Chunker::splitClauses("a, b,c,\nd , e,"), (Strings { "a,", "b,c,", "d ,", "e," }));
    EXPECT_EQ(Chunker::splitClauses("no commas"), (Strings { "no commas" }));
}

} // namespace
} // namespace wordmere
