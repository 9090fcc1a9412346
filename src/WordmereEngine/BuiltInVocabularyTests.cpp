#include "WordmereEngine/BuiltInVocabulary.h"
#include "WordmereEngine/CommonWords.h"
#include "WordmereEngine/VocabWordTerms.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wordmere {
namespace {

using Matching = VocabWord::Matching;

std::vector<std::string> canonicals(const std::vector<VocabWord>& words)
{
    std::vector<std::string> result;
    for (const VocabWord& word : words) {
        result.push_back(word.canonical);
    }
    return result;
}

TEST(BuiltInVocabulary, HoldsTheProductNamesNeverMatchedBySound)
{
    const std::vector<VocabWord>& words = BuiltInVocabulary::words();
    EXPECT_THAT(canonicals(words),
        testing::ElementsAre("Tessary", "ChatGPT", "Claude", "DeepSeek", "Microsoft Copilot",
            "GitHub Copilot", "Midjourney", "Notion AI", "Replit", "Moonshot AI", "Grok", "Muse", "Kimi",
            "Opus", "Sonnet", "Fable", "Codex", "ElevenLabs", "OpenRouter", "SpaceX"));
    for (const VocabWord& word : words) {
        EXPECT_NE(word.matching, Matching::phonetic) << word.canonical;
        EXPECT_THAT(word.aliases, testing::IsEmpty());
    }
    EXPECT_EQ(words[0].exactSpellings, std::vector<std::string> { "Tesary" });
    for (const char* capitalised : { "Grok", "Muse", "Opus", "Sonnet", "Fable", "Codex" }) {
        const auto row = std::find_if(
            words.begin(), words.end(), [&](const VocabWord& word) { return word.canonical == capitalised; });
        EXPECT_EQ(row->matching, Matching::capitalizedExact) << capitalised;
    }
}

TEST(BuiltInVocabulary, PutsUserTermsFirstAndDropsRowsTheyReplace)
{
    EXPECT_EQ(BuiltInVocabulary::effectiveWords({}), BuiltInVocabulary::words());

    const auto merged = BuiltInVocabulary::effectiveWords(
        { term("chat gpt"), term("grok"), term("Kubernetes"), term("Kubernetes") });
    EXPECT_EQ(merged.size(), 4u + 18u);
    EXPECT_EQ(std::vector<VocabWord>(merged.begin(), merged.begin() + 4),
        (std::vector<VocabWord> { term("chat gpt"), term("grok"), term("Kubernetes"), term("Kubernetes") }));
    EXPECT_THAT(canonicals(merged), testing::Not(testing::Contains("ChatGPT")));
    EXPECT_THAT(canonicals(merged), testing::Not(testing::Contains("Grok")));
    EXPECT_EQ(merged[4].canonical, "Tessary");
    EXPECT_EQ(merged.back().canonical, "SpaceX");
}

TEST(CommonWords, HoldsTheListedWordsOnly)
{
    for (const char* word : { "the", "chat", "email", "test", "open", "right", "asked", "a", "i", "reed",
             "peace", "neither", "grandmother", "thirsty", "spider" }) {
        EXPECT_TRUE(CommonWords::contains(std::string_view(word))) << word;
    }
    for (const char* word : { "says", "opened", "york", "times", "kubernetes", "", "The", "chat gpt" }) {
        EXPECT_FALSE(CommonWords::contains(std::string_view(word))) << word;
    }
}

} // namespace
} // namespace wordmere
