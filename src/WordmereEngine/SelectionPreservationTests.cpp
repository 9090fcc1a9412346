#include "WordmereEngine/BuiltInVocabulary.h"
#include "WordmereEngine/NumberSpellings.h"
#include "WordmereEngine/UnicodeText.h"
#include "WordmereEngine/VocabularyCorrector.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wordmere {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class SelectionPreservation : public testing::Test {
protected:
    const VocabularyCorrector corrector_ { BuiltInVocabulary::effectiveWords(
        { { "Kubernetes", {}, VocabWord::Matching::phonetic, {} } }) };

    std::string preserve(const char* selection, const char* polished) const
    {
        return corrector_.preserveSelection(polished, corrector_.prepareSelection(selection));
    }
};

TEST_F(SelectionPreservation, PreparesWithExactMatchesOnly)
{
    const auto prepared = corrector_.prepareSelection("ask chat gpt about config.yaml");
    EXPECT_EQ(prepared.text, "ask ChatGPT about config.yaml");
    EXPECT_THAT(prepared.terms, ElementsAre("ChatGPT"));
    const auto misheard = corrector_.prepareSelection("run kubernetis and chat gpt and chatgpt");
    EXPECT_EQ(misheard.text, "run kubernetis and ChatGPT and ChatGPT")
        << "no sound-alike match on a selection";
    EXPECT_THAT(misheard.terms, ElementsAre("ChatGPT", "ChatGPT"));
    const auto plain = corrector_.prepareSelection("nothing special here");
    EXPECT_EQ(plain.text, "nothing special here");
    EXPECT_THAT(plain.terms, IsEmpty());
}

TEST_F(SelectionPreservation, AcceptsAPolishThatKeptTermsAndTokens)
{
    const char* selection = "ask chat gpt about config.yaml";
    EXPECT_EQ(preserve(selection, "Ask chatgpt about config.yaml."), "Ask ChatGPT about config.yaml.");
    EXPECT_EQ(preserve(selection, "Please ask (Chat GPT) about config.yaml!"),
        "Please ask (ChatGPT) about config.yaml!");
    EXPECT_EQ(preserve("nothing special here", "Nothing special, here."), "Nothing special, here.");
    EXPECT_EQ(preserve("see config.yaml", "See claude about config.yaml."), "See claude about config.yaml.")
        << "only the selection's own terms are looked for";
}

TEST_F(SelectionPreservation, FallsBackToThePreparedTextWhenThePolishLostSomething)
{
    const char* selection = "ask chat gpt about config.yaml";
    const char* prepared = "ask ChatGPT about config.yaml";
    EXPECT_EQ(preserve(selection, "Ask the assistant about config.yaml."), prepared) << "term lost";
    EXPECT_EQ(preserve(selection, "Ask ChatGPT about the config."), prepared) << "protected token lost";
    EXPECT_EQ(preserve(selection, "Ask ChatGPT, and ChatGPT again, about config.yaml."), prepared)
        << "term repeated";
    EXPECT_EQ(preserve("run make build_all twice", "Run make twice."), "run make build_all twice");
}

TEST_F(SelectionPreservation, RestoresTheUsersNumberSpellings)
{
    EXPECT_EQ(preserve("we had 1,000 users", "We had 1000 users."), "We had 1,000 users.");
    EXPECT_EQ(preserve("1000", "1,000"), "1000");
    EXPECT_EQ(preserve("1,000 then 1000", "1000 then 1000"), "1,000 then 1000");
    EXPECT_EQ(preserve("1,000", "1,001"), "1,000") << "another value, and the token 1,000 is then lost";
    EXPECT_EQ(preserve("pay 1,234.50 now", "Pay 1234.50 now."), "Pay 1,234.50 now.");
}

TEST_F(SelectionPreservation, ComparesProtectedTokensUnderCanonicalEquivalence)
{
    struct Case {
        const char* selection;
        const char* polished;
        const char* expected;
    };
    const Case cases[] = {
        { "see café.txt", "See cafe\u0301.txt now", "See cafe\u0301.txt now" },
        { "see cafe\u0301.txt", "See café.txt now", "See café.txt now" },
        { "see cafe\u0301.txt", "See cafe\u0301.txt now", "See cafe\u0301.txt now" },
        { "open ~/café/notes", "Open ~/cafe\u0301/notes now", "Open ~/cafe\u0301/notes now" },
        { "run `café`", "Run `cafe\u0301` now", "Run `cafe\u0301` now" },
        { "see café.txt", "See the file.", "see café.txt" },
        { "see café.txt", "See cafè.txt now", "see café.txt" },
        { "see cafe\u0301.txt", "See cafe.txt now", "see cafe\u0301.txt" },
        { "the café is open", "The cafe\u0301 is open.", "The cafe\u0301 is open." },
        { "the cafe\u0301 is open", "The café is open.", "The café is open." },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(preserve(c.selection, c.polished), c.expected) << c.selection << " / " << c.polished;
    }
    const VocabularyCorrector zoe(
        BuiltInVocabulary::effectiveWords({ { "Zoë", {}, VocabWord::Matching::phonetic, {} } }));
    EXPECT_EQ(zoe.preserveSelection(
                  "Ask Zoe\u0308 about café.txt.", zoe.prepareSelection("ask zoë about café.txt")),
        "Ask Zoë about café.txt.");
}

TEST(NumberSpellings, RespellsOnlyWholePlainNumbers)
{
    const auto restore = [](const char* text, const char* original) {
        return unicode::toUtf8(
            restoreEquivalentNumberSpellings(unicode::fromUtf8(text), unicode::fromUtf8(original)));
    };
    EXPECT_EQ(restore("v1000 and 1000", "v1,000 and 1,000"), "v1000 and 1,000")
        << "a version is never re-spelled";
    EXPECT_EQ(restore("1000 1000 1000", "1,000"), "1,000 1000 1000") << "each spelling is handed out once";
    EXPECT_EQ(restore("12,34 and 1234", "1234"), "12,34 and 1234") << "bad grouping is no plain number";
    EXPECT_EQ(restore("no numbers", "1,000"), "no numbers");
    EXPECT_EQ(restore("1000", "v1,000"), "1000");
}

TEST(NumberSpellings, ComparesNumbersWithTheirGroupingAside)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        { "11", "11", true },
        { "1000", "1,000", true },
        { "1,000.5", "1000.5", true },
        { "1.2.3", "1.2.3", true },
        { "10", "11", false },
        { "011", "11", false },
        { "1,000", "1,000.0", false },
        { "12,34", "1234", false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sameNumber(unicode::fromUtf8(c.a), unicode::fromUtf8(c.b)), c.same) << c.a << " / " << c.b;
    }
}

} // namespace
} // namespace wordmere
