#include "WordmereEngine/BuiltInVocabulary.h"
#include "WordmereEngine/CorrectionWalk.h"
#include "WordmereEngine/UnicodeText.h"
#include "WordmereEngine/VocabWordTerms.h"
#include "WordmereEngine/VocabularyCorrector.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wordmere {
namespace {

using Matching = VocabWord::Matching;
using testing::ElementsAre;
using testing::IsEmpty;

// The built-in table plus the given user terms, as every caller builds its corrector.
VocabularyCorrector correctorWith(std::vector<VocabWord> userWords)
{
    return VocabularyCorrector(BuiltInVocabulary::effectiveWords(userWords));
}

struct Corrected {
    std::string text;
    std::vector<std::string> terms;
};

Corrected walk(const VocabularyCorrector& corrector, std::string_view text)
{
    const CorrectionWalk::Result result
        = CorrectionWalk(corrector.index(), unicode::fromUtf8(text), false, {}, {}).run();
    Corrected corrected { unicode::toUtf8(result.text), {} };
    for (const auto& term : result.terms) {
        corrected.terms.push_back(unicode::toUtf8(term));
    }
    return corrected;
}

struct CorrectionCase {
    const char* text;
    const char* expected;
};

class Correction : public testing::Test {
protected:
    const VocabularyCorrector corrector_ = correctorWith({ term("Kubernetes") });

    void expectAll(const VocabularyCorrector& corrector, std::initializer_list<CorrectionCase> cases)
    {
        for (const CorrectionCase& c : cases) {
            EXPECT_EQ(corrector.correct(c.text), c.expected) << c.text;
        }
    }
};

TEST_F(Correction, JoinsTokensAndKeepsThePunctuationAround)
{
    const Corrected result = walk(corrector_, "i asked chat gpt.");
    EXPECT_EQ(result.text, "i asked ChatGPT.");
    EXPECT_THAT(result.terms, ElementsAre("ChatGPT"));
    expectAll(corrector_,
        {
            { "(open router)", "(OpenRouter)" },
            { "  chat   gpt  ", "  ChatGPT  " },
            { "chat\tgpt, then eleven labs!", "ChatGPT, then ElevenLabs!" },
            { "microsoft copilot and github copilot", "Microsoft Copilot and GitHub Copilot" },
            { "use kubernetes", "use Kubernetes" },
            { "kuber netis", "Kubernetes" },
            { "ask \"deep seek\"?", "ask \"DeepSeek\"?" },
        });
}

TEST_F(Correction, KeepsPossessivesAndRefusesInnerPunctuation)
{
    expectAll(corrector_,
        {
            { "claude's answer", "Claude's answer" },
            { "claude\u2019s answer", "Claude\u2019s answer" },
            { "kubernetis's pods", "Kubernetes's pods" },
            { "chat-gpt", "chat-gpt" },
            { "chat/gpt", "chat/gpt" },
            { "CLAUDE'S", "CLAUDE'S" },
        });
}

TEST_F(Correction, WritesCapitalisedOnlyTermsOnlyWhenCapitalised)
{
    EXPECT_EQ(corrector_.correct("grok"), "grok");
    const Corrected capitalised = walk(corrector_, "Grok");
    EXPECT_EQ(capitalised.text, "Grok");
    EXPECT_THAT(capitalised.terms, ElementsAre("Grok"))
        << "a replacement is listed even when nothing changes";
    // The lower-case grok blocks a term that would otherwise claim it by sound.
    EXPECT_EQ(correctorWith({ term("Grokk") }).correct("grok and grokk"), "grok and Grokk");
    // A user term with the same key replaces the built-in row, and is found in lower case.
    EXPECT_EQ(correctorWith({ term("GROK") }).correct("grok"), "GROK");
}

TEST_F(Correction, LeavesProtectedTextAlone)
{
    expectAll(corrector_,
        {
            { "see ~/chat gpt/notes", "see ~/chat gpt/notes" },
            { "the file chat.gpt", "the file chat.gpt" },
            { "mail chat@gpt.example", "mail chat@gpt.example" },
            { "call chat_gpt now", "call chat_gpt now" },
            { "run chat(gpt) now", "run chat(gpt) now" },
            { "the `chat gpt` code", "the `chat gpt` code" },
            { "```\nchat gpt\n```", "```\nchat gpt\n```" },
            { "~~~ chat gpt", "~~~ chat gpt" },
            { "open C:\\chat gpt", "open C:\\chat gpt" },
            { "visit https://example.com/chat gpt", "visit https://example.com/chat gpt" },
            { "version v2 chat gpt", "version v2 ChatGPT" },
            { "3 chat gpt", "3 ChatGPT" },
            { "chat 3gpt", "chat 3gpt" },
        });
}

TEST_F(Correction, NeverJoinsAcrossALineBreak)
{
    expectAll(corrector_,
        {
            { "chat\ngpt", "chat\ngpt" },
            { "chat\r\ngpt", "chat\r\ngpt" },
            { "chat\n\ngpt", "chat\n\ngpt" },
            { "chat\u00A0gpt", "chat\u00A0gpt" },
            { "line one\nchat gpt", "line one\nChatGPT" },
        });
}

TEST_F(Correction, JoinsAcrossTheSeamsOfARecording)
{
    EXPECT_EQ(corrector_.correctRecordingChunks({ "chat", "gpt" }), "ChatGPT");
    EXPECT_EQ(corrector_.correctRecordingChunks({ "chat ", "gpt" }), "chat \n\ngpt");
    EXPECT_EQ(corrector_.correctRecordingChunks({ "chat", " gpt" }), "chat\n\n gpt");
    EXPECT_EQ(
        corrector_.correctRecordingChunks({ "we use kuber", "netis daily" }), "we use Kubernetes daily");
    EXPECT_EQ(corrector_.correctRecordingChunks({ "first", "", "chat gpt" }), "first\n\n\n\nChatGPT");
    EXPECT_EQ(corrector_.correctRecordingChunks({}), "");
    EXPECT_EQ(corrector_.correctRecordingChunks({ "chat\n", "\ngpt" }), "chat\n\n\n\ngpt");
}

TEST_F(Correction, NeverMatchesTwoCommonWordsBySound)
{
    const VocabularyCorrector corrector = correctorWith({ term("Thedoggy") });
    EXPECT_EQ(corrector.correct("the dog"), "the dog");
    EXPECT_EQ(corrector.correct("the dogg"), "Thedoggy");
}

TEST_F(Correction, DoesNotSwallowACorrectlyHeardWordBeforeATerm)
{
    expectAll(corrector_,
        {
            { "deploy to kubernetis now", "deploy to Kubernetes now" },
            { "deploy to kubernetes now", "deploy to Kubernetes now" },
            { "deploy the kubernetis cluster", "deploy the Kubernetes cluster" },
        });
    // Pieces that only match together still join, a common word among them.
    const VocabularyCorrector postgres = correctorWith({ term("Postgres") });
    EXPECT_EQ(postgres.correct("use post gress today"), "use Postgres today");
}

TEST_F(Correction, LeavesAKeyOfTwoTermsAlone)
{
    const VocabularyCorrector ambiguous
        = correctorWith({ term("Anna"), term("ANNA", Matching::exact), term("Anne") });
    EXPECT_EQ(ambiguous.correct("ask anna"), "ask anna");
    EXPECT_EQ(correctorWith({ term("Anne") }).correct("ask anna"), "ask Anne");
}

TEST_F(Correction, DropsAChoiceOverlappedByAnotherTerm)
{
    const VocabularyCorrector corrector = correctorWith({ term("New York"), term("York Times") });
    expectAll(corrector,
        {
            { "new york times", "new york times" },
            { "new york times kubernetis", "new york times kubernetis" },
            { "in new york today", "in New York today" },
            { "the york times", "the York Times" },
        });
    EXPECT_EQ(correctorWith({ term("New York"), term("York Times"), term("Kubernetes") })
                  .correct("new york times kubernetis"),
        "new york times Kubernetes")
        << "the walk resumes after times";
}

TEST_F(Correction, FindsSpelledOutTermsAndAmpersands)
{
    const VocabularyCorrector corrector = correctorWith({ term("NASA"), term("AT&T") });
    expectAll(corrector,
        {
            { "n a s a launched", "NASA launched" },
            { "call at and t", "call AT&T" },
            { "call AT&T.", "call AT&T." },
            { "call at&t", "call at&t" },
            { "k i m i", "Kimi" },
            { "tessary and tesary", "Tessary and Tessary" },
        });
}

TEST_F(Correction, ComparesUnderCanonicalEquivalence)
{
    const VocabularyCorrector corrector = correctorWith({ term("Zoë") });
    expectAll(corrector,
        {
            { "ask ZOË", "ask Zoë" },
            { "ask zoe\xCC\x88", "ask Zoë" },
            { "ask zoe", "ask zoe" },
        });
}

TEST(CorrectionEdges, ReturnsTheInputWhenThereIsNothingToDo)
{
    const VocabularyCorrector empty({});
    EXPECT_EQ(empty.correct("i asked chat gpt."), "i asked chat gpt.");
    const VocabularyCorrector corrector = correctorWith({});
    for (const char* text : { "", "   ", " \n\t ", "nothing to see" }) {
        const Corrected result = walk(corrector, text);
        EXPECT_EQ(result.text, text);
        EXPECT_THAT(result.terms, IsEmpty());
    }
}

// A transcript of `count` tokens, with "chat gpt" at the token positions given.
std::string transcript(std::int32_t count, std::initializer_list<std::int32_t> chatAt)
{
    std::string text;
    for (std::int32_t i = 0; i < count; ++i) {
        const bool chat = std::find(chatAt.begin(), chatAt.end(), i) != chatAt.end();
        const bool gpt = std::find(chatAt.begin(), chatAt.end(), i - 1) != chatAt.end();
        text += chat ? "chat" : gpt ? "gpt" : "word";
        text += i + 1 < count ? " " : "";
    }
    return text;
}

TEST(CorrectionCancellation, ReturnsTheInputUnchanged)
{
    const VocabularyCorrector corrector = correctorWith({});
    EXPECT_EQ(corrector.correct("i asked chat gpt", [] { return true; }), "i asked chat gpt");

    const std::string text = transcript(300, { 3 });
    std::int32_t checks = 0;
    const std::string cancelledLater = corrector.correct(text, [&] { return ++checks == 2; });
    EXPECT_EQ(cancelledLater, text) << "replacements found before token 256 are dropped too";
    EXPECT_EQ(checks, 2);
    EXPECT_NE(corrector.correct(text), text);
}

TEST(CorrectionCancellation, ReadsTheCheckEvery256Tokens)
{
    const VocabularyCorrector corrector = correctorWith({});
    std::int32_t checks = 0;
    corrector.correct(transcript(600, {}), [&] { return ++checks < 0; });
    EXPECT_EQ(checks, 3) << "tokens 0, 256 and 512";
    checks = 0;
    corrector.correct(transcript(600, { 255 }), [&] { return ++checks < 0; });
    EXPECT_EQ(checks, 2) << "a replacement that jumps over token 256 skips its check";
}

} // namespace
} // namespace wordmere
