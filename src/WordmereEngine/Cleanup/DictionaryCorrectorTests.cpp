#include "WordmereEngine/Cleanup/DictionaryCorrector.h"
#include "WordmereEngine/Cleanup/WordResources.h"
#include "WordmereEngine/Cleanup/WordSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wordmere {
namespace {

// Ordinary words that the single-word pass must leave alone, as the shipped lists would.
const WordSet& correctorFixtureWords()
{
    static const WordSet words = WordSet::of({ "the", "we", "run", "in", "prod", "call", "then", "house" });
    return words;
}

struct CorrectorCase {
    const char* name;
    std::vector<std::string> vocabulary;
    std::string text;
    std::string expected;
};

TEST(DictionaryCorrector, PutsTermsBackAsSpelled)
{
    const std::vector<std::string> velmora { "Velmora" };
    const std::vector<CorrectorCase> cases {
        { "two words joined", velmora, "we run vel mora in prod", "we run Velmora in prod" },
        { "case", velmora, "velmora", "Velmora" },
        { "near miss", velmora, "velmura", "Velmora" },
        { "punctuation and spacing kept", velmora, "Call  vel mora, then velmura!",
            "Call  Velmora, then Velmora!" },
        { "not across a full stop", velmora, "vel. mora", "vel. mora" },
        { "not across an exclamation mark", velmora, "vel! mora", "vel! mora" },
        { "not across a line break", velmora, "vel\nmora", "vel\nmora" },
        { "a comma stays between", velmora, "vel, mora", "vel, mora" },
        { "already written as the term", velmora, "Velmora rocks", "Velmora rocks" },
        { "digit on one side only", { "revo" }, "rev2 is out", "rev2 is out" },
        { "ordinary word protected", { "Thea" }, "the house", "the house" },
        { "accents folded in the exact pass", { "Malmö" }, "flights to Malmo and MALMÖ",
            "flights to Malmö and Malmö" },
        { "window limit three", { "Abcd" }, "a b c d", "a b c d" },
        { "a five-word term raises the limit", { "Abcd", "one two three four five" }, "a b c d e", "Abcd e" },
        { "five-word term joined", { "One Two Three Four Five" }, "one two three four five",
            "One Two Three Four Five" },
        { "the first term keeps a key", { "Velmora", "VelMora" }, "vel mora", "Velmora" },
        { "sound-alike of six letters or more", { "Catherine" }, "ask kathrin", "ask Catherine" },
        { "first of equal scores", { "Velmorb", "Velmorc" }, "velmora", "Velmorb" },
        { "too different", velmora, "banana", "banana" },
        { "sound-alike lets a longer word through", velmora, "vulmuro", "Velmora" },
        { "term of spaces ignored", { "   " }, "the house", "the house" },
        { "term trimmed", { "  Velmora  " }, "vel mora", "Velmora" },
        { "token with apostrophe and hyphen", { "e-mail" }, "send an email", "send an e-mail" },
        { "no vocabulary", {}, "vel mora", "vel mora" },
        { "empty text", velmora, "", "" },
        { "no tokens", velmora, " ... ", " ... " },
    };
    for (const CorrectorCase& c : cases) {
        EXPECT_EQ(DictionaryCorrector::correct(c.text, c.vocabulary, correctorFixtureWords()), c.expected)
            << c.name;
    }
}

TEST(DictionaryCorrector, AliasesMatchInTheExactPass)
{
    const std::vector<VocabEntry> vocab { VocabEntry::termWithAliases("Q-Tracker", { "cue tracker", "" }) };
    EXPECT_EQ(DictionaryCorrector::applyVocab("open the cue tracker now", vocab, correctorFixtureWords()),
        "open the Q-Tracker now");
    EXPECT_EQ(DictionaryCorrector::applyVocab("open the q-tracker now", vocab, correctorFixtureWords()),
        "open the Q-Tracker now");
}

TEST(DictionaryCorrector, ShippedWordsProtectOrdinaryWords)
{
    EXPECT_EQ(DictionaryCorrector::correct("the velmura demo", { "Thea", "Velmora" }), "the Velmora demo");
    EXPECT_EQ(DictionaryCorrector::correct("go to the house", { "Hoose" }), "go to the house");
}

TEST(DictionaryCorrector, WithoutProtectedWordsOnlyWholeWindowsApply)
{
    const WordSet none;
    EXPECT_EQ(
        DictionaryCorrector::correct("velmura and vel mora", { "Velmora" }, none), "velmura and Velmora");
    EXPECT_EQ(DictionaryCorrector::correct("the end", { "Thea" }, none), "the end");
}

TEST(DictionaryCorrector, OddInputKeepsItsShape)
{
    const std::string longWord(100000, 'a');
    EXPECT_EQ(DictionaryCorrector::correct(longWord + " vel mora", { "Velmora" }, correctorFixtureWords()),
        longWord + " Velmora");
    EXPECT_EQ(DictionaryCorrector::correct(
                  "velmura " + longWord, { "Velmora", longWord + "b" }, correctorFixtureWords()),
        "Velmora " + longWord + "b");
    const std::string withNul("vel\0mora", 8);
    EXPECT_EQ(DictionaryCorrector::correct(withNul, { "Velmora" }, correctorFixtureWords()), withNul);
    EXPECT_EQ(DictionaryCorrector::correct("\xff vel mora", { "Velmora" }, correctorFixtureWords()),
        "\xef\xbf\xbd Velmora");
    EXPECT_EQ(DictionaryCorrector::correct("\xff velmora\xc3", { "Revo" }, correctorFixtureWords()),
        "\xff velmora\xc3");
}

} // namespace
} // namespace wordmere
