#include "WordmereEngine/BuiltInVocabulary.h"
#include "WordmereEngine/CorrectionWalk.h"
#include "WordmereEngine/TermEnding.h"
#include "WordmereEngine/UnicodeText.h"
#include "WordmereEngine/VocabularyCorrector.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wordmere {
namespace {

using testing::ElementsAre;

struct EndingCase {
    const char* canonical;
    const char* punctuation;
    const char* number;
};

TEST(TermEnding, FindsTheTrailingPunctuationAndNumber)
{
    const EndingCase cases[] = {
        { "Windows 11", "", "11" },
        { "Web3", "", "3" },
        { "Item 1,000", "", "1,000" },
        { "Release 2.0", "", "2.0" },
        { "Acme Inc.", ".", "" },
        { "Yahoo!", "!", "" },
        { "C++", "++", "" },
        { "Windows 11.", ".", "" },
        { "McDonald's", "", "" },
        { "Kubernetes", "", "" },
        { "Route \u0663", "", "" },
    };
    for (const EndingCase& c : cases) {
        const TermEnding ending = termEnding(unicode::fromUtf8(c.canonical));
        EXPECT_EQ(unicode::toUtf8(ending.punctuation), c.punctuation) << c.canonical;
        EXPECT_EQ(unicode::toUtf8(ending.number), c.number) << c.canonical;
    }
}

struct TermEndingCase {
    const char* text;
    const char* expected;
};

class TermEndings : public testing::Test {
protected:
    static VocabWord term(const char* canonical)
    {
        return { canonical, {}, VocabWord::Matching::phonetic, {} };
    }

    const VocabularyCorrector corrector_ { BuiltInVocabulary::effectiveWords(
        { term("Windows 11"), term("Web3"), term("Office 365"), term("Acme Inc."), term("Yahoo!"),
            term("C++"), term("Kubernetes") }) };

    void expectAll(std::initializer_list<TermEndingCase> cases) const
    {
        for (const TermEndingCase& c : cases) {
            EXPECT_EQ(corrector_.correct(c.text), c.expected) << c.text;
        }
    }
};

TEST_F(TermEndings, TakesTheSpokenNumberOfATermThatEndsInIt)
{
    expectAll({
        { "windows 11", "Windows 11" },
        { "install windows 11 now", "install Windows 11 now" },
        { "windows 11.", "Windows 11." },
        { "windows 11, then", "Windows 11, then" },
        { "use windows 11's store", "use Windows 11's store" },
        { "windows\t11", "Windows 11" },
        { "learn web 3", "learn Web3" },
        { "learn web 3 now", "learn Web3 now" },
        { "windows 11 11", "Windows 11 11" },
    });
    const CorrectionWalk::Result result
        = CorrectionWalk(corrector_.index(), unicode::fromUtf8("windows 11"), false, {}, {}).run();
    ASSERT_EQ(result.terms.size(), 1u);
    EXPECT_EQ(unicode::toUtf8(result.terms.front()), "Windows 11");
}

TEST_F(TermEndings, LeavesASpanAloneWhenADifferentNumberFollows)
{
    expectAll({
        { "windows 10", "windows 10" },
        { "windows 11.5", "windows 11.5" },
        { "windows 10 and windows 11", "windows 10 and Windows 11" },
        { "learn web 4", "learn web 4" },
        { "learn web 30", "learn web 30" },
    });
}

TEST_F(TermEndings, KeepsTheOtherSpellingsOfANumberedTermAsTheyWere)
{
    expectAll({
        { "open windows now", "open Windows 11 now" },
        { "web", "Web3" },
        { "learn web3", "learn Web3" },
        { "windows11", "Windows 11" },
        // The span already says its number: the one after it is the speaker's own.
        { "windows11 11", "Windows 11 11" },
        // A spelled-out number is a word, not a number token.
        { "windows eleven", "Windows 11 eleven" },
        // Tokens are never joined across a line break or punctuation.
        { "windows\n11", "Windows 11\n11" },
        { "windows, 10", "Windows 11, 10" },
        { "windows (10)", "Windows 11 (10)" },
        // Office is too short a key to be heard as Office 365, with or without its number.
        { "office 365", "office 365" },
    });
}

TEST_F(TermEndings, TakesTheNumberAcrossTheJoinOfARecording)
{
    EXPECT_EQ(corrector_.correctRecordingChunks({ "install windows", "11 now" }), "install Windows 11 now");
    EXPECT_EQ(corrector_.correctRecordingChunks({ "learn web", "3" }), "learn Web3");
    EXPECT_EQ(
        corrector_.correctRecordingChunks({ "install windows 11", "next" }), "install Windows 11\n\nnext");
    EXPECT_EQ(corrector_.correctRecordingChunks({ "install windows" }), "install Windows 11");
    EXPECT_EQ(
        corrector_.correctRecordingChunks({ "install windows", "10 now" }), "install windows\n\n10 now");
}

TEST_F(TermEndings, WritesTheTermsOwnTrailingPunctuationOnce)
{
    expectAll({
        { "ask acme inc.", "ask Acme Inc." },
        { "acme inc.,", "Acme Inc.," },
        { "ask acme inc?", "ask Acme Inc.?" },
        { "ask acme inc, then", "ask Acme Inc., then" },
        { "ask acme inc", "ask Acme Inc." },
        { "acme inc...", "Acme Inc..." },
        { "(acme inc.)", "(Acme Inc.)" },
        { "acme inc's.", "Acme Inc.'s." },
        { "yahoo!", "Yahoo!" },
        { "yahoo!!", "Yahoo!!" },
        { "yahoo.", "Yahoo!." },
        { "yahoo,", "Yahoo!," },
        { "yahoo?", "Yahoo!?" },
        { "yahoo", "Yahoo!" },
        { "write c++ code", "write C++ code" },
        { "kubernetes.", "Kubernetes." },
        { "kubernetes,", "Kubernetes," },
        { "kubernetes?", "Kubernetes?" },
        { "kubernetes", "Kubernetes" },
    });
    const VocabularyCorrector::Selection selection = corrector_.prepareSelection("ask acme inc.");
    EXPECT_EQ(selection.text, "ask Acme Inc.");
    EXPECT_THAT(selection.terms, ElementsAre("Acme Inc."));
}

} // namespace
} // namespace wordmere
