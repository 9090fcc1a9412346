#include "WordmereEngine/Cleanup/ScaffoldDenoise.h"
#include "WordmereEngine/Cleanup/ScaffoldSpellouts.h"
#include "WordmereEngine/Cleanup/SpokenCommandPass.h"
#include "WordmereEngine/Cleanup/WordmerePipeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wordmere {
namespace {

const WordmerePipeline pipelinePlain({});
const WordmerePipeline pipelineWithTerms({ "Kubernetes", "Velmora" });

TEST(WordmerePipeline, KeepsTheVocabularyInOrder)
{
    const WordmerePipeline pipeline({ "Kubernetes", "Anna", "Kubernetes" });
    EXPECT_EQ(pipeline.vocabulary(), (std::vector<std::string> { "Kubernetes", "Anna", "Kubernetes" }));
}

TEST(WordmerePipeline, DenoisesASecondTimeOnlyWithAVocabulary)
{
    const std::string stutter = "the the the the the";
    EXPECT_EQ(pipelineWithTerms.preProcess(stutter, TextCategory::other, false, "en"), "the");
    EXPECT_EQ(pipelinePlain.preProcess(stutter, TextCategory::other, false, "en"), "the the");
}

TEST(WordmerePipeline, PutsVocabularyTermsBackBeforeTheModel)
{
    EXPECT_EQ(pipelineWithTerms.preProcess("we use vel mora daily", TextCategory::work, false, "en"),
        "we use Velmora daily");
    EXPECT_EQ(pipelinePlain.preProcess("we use vel mora daily", TextCategory::work, false, "en"),
        "we use vel mora daily");
}

// Without predigit only denoise (of the text's language), the spoken commands and the spell-outs run,
// whatever the language.
TEST(WordmerePipeline, WithoutPredigitLeavesNumberWordsAlone)
{
    const std::string dictated
        = "um so the A P I key, comma, costs twenty five dollars and call five five five one two";
    for (const char* lang : { "en", "sv", "de", "" }) {
        SCOPED_TRACE(lang);
        const std::string expected = ScaffoldPasses::joinSpellouts(
            SpokenCommandPass::apply(ScaffoldPasses::denoise(dictated, lang)), pipelinePlain.vocabulary());
        ASSERT_NE(expected.find("API"), std::string::npos);
        ASSERT_NE(expected.find("twenty five dollars"), std::string::npos);
        EXPECT_EQ(pipelinePlain.preProcess(dictated, TextCategory::other, false, lang), expected);
    }
    const std::string swedish = "jag har tjugo tre katter";
    EXPECT_EQ(pipelinePlain.preProcess(swedish, TextCategory::other, false, "sv"), swedish);
}

TEST(WordmerePipeline, PredigitWritesEnglishNumbersBeforeTheModel)
{
    EXPECT_EQ(pipelinePlain.preProcess(
                  "call five five five one two about twenty five dollars", TextCategory::other, true, "en"),
        "call 55512 about $25");
}

TEST(WordmerePipeline, OtherLanguagesGetMultilingualNumbersInBothPasses)
{
    const std::string swedish = "jag har tjugo tre katter";
    EXPECT_EQ(pipelinePlain.preProcess(swedish, TextCategory::other, true, "sv"), "jag har 23 katter");
    EXPECT_EQ(pipelinePlain.postProcess(swedish, TextCategory::other, TextStyle::casual, "sv"),
        "Jag har 23 katter.");
}

// English number, time, unit and money passes run for "en" exactly; any other code skips them.
// Each language gets the rules whose words are its own: the English sounds, zero and number words only in
// English, so that words of the other languages reach their own passes as spoken.
TEST(WordmerePipeline, EachLanguageGetsOnlyTheRulesOfItsOwnWords)
{
    struct Case {
        std::string lang;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        { "de", "um zu helfen", "Um zu helfen." },
        { "de", "Wir treffen uns um halb drei", "Wir treffen uns um 02:30 Uhr." },
        { "de", "Montag den fünften.", "Montag den 5." },
        { "pt", "vinte e um", "21." },
        { "pt", "às vinte e duas e quinze", "Às 22:15." },
        { "es", "veinte o treinta", "20 o 30." },
        { "es", "5 o 6", "5 o 6." },
        { "es", "un diez por ciento", "Un 10 %" },
        { "sv", "klockan två och tio", "Kl. 02:10." },
        { "sv", "två miljoner kronor", "2 000 000 kr." },
        { "en", "um so uh we need the the report", "So we need the report." },
        { "en", "call five five five one two one two", "Call 5551212." },
        { "en", "one two three hundred", "One two three hundred." },
        { "en", "sixteenth of march", "16th of march." },
        { "en", "5 o 6", "506." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang + ": " + c.text);
        EXPECT_EQ(pipelinePlain.deterministicOnly(c.text, TextCategory::other, TextStyle::casual, c.lang),
            c.expected);
    }
}

TEST(WordmerePipeline, OnlyTheExactCodeEnIsEnglish)
{
    const std::string text = "the tenth time at five. it costs 1500 dollars";
    EXPECT_EQ(pipelinePlain.postProcess(text, TextCategory::other, TextStyle::casual, "en"),
        "The 10th time at 5. It costs $1,500.");
    for (const char* lang : { "EN", "en-US", "sv", "" }) {
        SCOPED_TRACE(lang);
        EXPECT_EQ(pipelinePlain.postProcess(text, TextCategory::other, TextStyle::casual, lang),
            "The tenth time at five. It costs 1500 dollars.");
        EXPECT_EQ(pipelinePlain.preProcess("twenty five dollars", TextCategory::other, true, lang),
            "twenty five dollars");
    }
}

TEST(WordmerePipeline, EmailContractionsExpandOnlyForFormalEnglish)
{
    const std::string text = "hey team, we are gonna ship it friday, thanks";
    struct Case {
        TextStyle style;
        const char* lang;
        std::string expected;
    };
    const Case cases[] = {
        { TextStyle::casual, "en", "Hey team,\n\nWe are gonna ship it Friday.\n\nThanks." },
        { TextStyle::formal, "en", "Hey team,\n\nWe are going to ship it Friday.\n\nThanks." },
        { TextStyle::formal, "de", "Hey team,\n\nWe are gonna ship it Friday.\n\nThanks." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        EXPECT_EQ(pipelinePlain.postProcess(text, TextCategory::email, c.style, c.lang), c.expected);
    }
    // Outside e-mail the contractions stay and there is no layout.
    EXPECT_EQ(pipelinePlain.postProcess(text, TextCategory::other, TextStyle::formal, "en"),
        "Hey team, we are gonna ship it Friday, thanks.");
}

TEST(WordmerePipeline, CategoriesNameTheirModes)
{
    EXPECT_EQ(WordmerePipeline::mode(TextCategory::personal), "quickChat");
    EXPECT_EQ(WordmerePipeline::mode(TextCategory::work), "teamChat");
    EXPECT_EQ(WordmerePipeline::mode(TextCategory::email), "email");
    EXPECT_EQ(WordmerePipeline::mode(TextCategory::other), "longForm");
    EXPECT_EQ(WordmerePipeline::mode(TextCategory::code), "codeTerminal");
    EXPECT_EQ(WordmerePipeline::mode(TextCategory::ai), "aiPrompting");
}

TEST(WordmerePipeline, CodeKeepsItsDashesAndCase)
{
    const std::string command = "git commit -- amend on monday";
    EXPECT_EQ(pipelinePlain.postProcess(command, TextCategory::code, TextStyle::formal, "en"), command);
    EXPECT_EQ(pipelinePlain.postProcess(command, TextCategory::work, TextStyle::formal, "en"),
        "Git commit, amend on Monday.");
}

TEST(WordmerePipeline, DeterministicOnlyUsesTheStyleAsGiven)
{
    EXPECT_EQ(pipelinePlain.deterministicOnly(
                  "write a poem about twenty five cats", TextCategory::ai, TextStyle::excited, "en"),
        "Write a poem about 25 cats!");
    EXPECT_EQ(
        pipelinePlain.deterministicOnly("um we met Velmora", TextCategory::work, TextStyle::casual, "en"),
        pipelinePlain.postProcess(
            pipelinePlain.preProcess("um we met Velmora", TextCategory::work, true, "en"), TextCategory::work,
            TextStyle::casual, "en"));
}

} // namespace
} // namespace wordmere
