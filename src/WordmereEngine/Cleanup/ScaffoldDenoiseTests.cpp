#include "WordmereEngine/Cleanup/ScaffoldDenoise.h"

#include <gtest/gtest.h>

#include <string>

namespace wordmere {
namespace {

TEST(ScaffoldDenoise, RemovesHesitationsStuttersAndRepeatedPhrases)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        { "um so uh we need the the report", "so we need the report" },
        { "I I think , , it works .", "I think, it works." },
        { ", so anyway", "so anyway" },
        { "we need to we need to go", "we need to go" },
        { "see you soon see you soon See You Soon then", "see you soon then" },
        { "very very good", "very very good" },
        { "The the", "The" },
        { "the the the report", "the report" },
        { "Uh-huh that works", "that works" },
        { "uh huh that works", "that works" },
        { "Ummm, well hmmm okay", "well okay" },
        { "umbrella and ahead", "umbrella and ahead" },
        { "don't don't", "don't" },
        { "don\u2019t don\u2019t", "don\u2019t don\u2019t" },
        { "it\u2019s fine it\u2019s fine", "it\u2019s fine" },
        { "wait ! really ?", "wait! really?" },
        { "yes.,, sure", "yes. sure" },
        { "line one\n\nline two", "line one line two" },
        { "  padded\t ", "padded" },
        { "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScaffoldPasses::denoise(c.text), c.expected);
    }
}

// A doubled function word goes only where it stands whole twice, compared with case folded, across any white
// space; a scan that skips the search when no word can be doubled must not miss one of these.
TEST(ScaffoldDenoise, DropsADoubledFunctionWordOnlyWhereItStandsWholeTwice)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        { "THE The report", "THE report" },
        { "A a plan", "A plan" },
        { "It\u00a0it works", "It works" },
        { "then\n\tthen go", "then go" },
        { "\u017fo so", "\u017fo" },
        { "we're we're here", "we're here" },
        { "the theory", "the theory" },
        { "bathe the day", "bathe the day" },
        { "so, so", "so, so" },
        { "of of_x", "of of_x" },
        { "and and2", "and and2" },
        { "to to\u0301 x", "to to\u0301 x" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScaffoldPasses::denoise(c.text), c.expected);
    }
}

struct LanguageCase {
    std::string lang;
    std::string text;
    std::string expected;
};

void expectDenoised(std::initializer_list<LanguageCase> cases)
{
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.lang + ": " + c.text);
        EXPECT_EQ(ScaffoldPasses::denoise(c.text, c.lang), c.expected);
    }
}

// «um» and «uh» are English sounds; «um» is a German and a Portuguese word.
TEST(ScaffoldDenoise, RemovesTheEnglishHesitationSoundsOnlyFromEnglish)
{
    expectDenoised({
        { "en", "um so uh we need the the report", "so we need the report" },
        { "en", "Uh-huh that works", "that works" },
        { "de", "um zu helfen", "um zu helfen" },
        { "de", "Wir treffen uns um halb drei", "Wir treffen uns um halb drei" },
        { "de", "ähm hmm wir gehen", "ähm wir gehen" },
        { "pt", "vinte e um", "vinte e um" },
        { "pt", "um carro e uma casa", "um carro e uma casa" },
        { "pt", "mm bom dia", "bom dia" },
        { "es", "uh huh vale", "uh huh vale" },
        { "fr", "ah bon", "bon" },
        { "sv", "hmm ja", "ja" },
        { "", "um", "um" },
        { "EN", "um", "um" },
    });
    EXPECT_EQ(ScaffoldPasses::denoise("um zu helfen"), "zu helfen");
}

// Number words repeat in a number read word by word; a repeated phrase of other words is still a stutter.
TEST(ScaffoldDenoise, KeepsRepeatedPhrasesOfSpokenNumbers)
{
    expectDenoised({
        { "en", "call five five five one two one two", "call five five five one two one two" },
        { "en", "zero oh seven zero oh seven", "zero oh seven zero oh seven" },
        { "en", "call 555 12 12 now", "call 555 12 12 now" },
        { "en", "five one five one", "five one five one" },
        { "en", "we need to we need to go", "we need to go" },
        { "en", "one more one more time", "one more time" },
        { "de", "null sieben eins null sieben eins", "null sieben eins null sieben eins" },
        { "de", "fünf drei fünf drei", "fünf drei fünf drei" },
        { "de", "wir müssen wir müssen gehen", "wir müssen gehen" },
        { "es", "cinco cinco uno dos uno dos", "cinco cinco uno dos uno dos" },
        { "sv", "två noll två noll", "två noll två noll" },
        { "fr", "deux zéro deux zéro", "deux zéro deux zéro" },
        { "pt", "dois um dois um", "dois um dois um" },
        { "pt", "vamos lá vamos lá", "vamos lá" },
        { "pt", "às vinte e vinte e cinco", "às vinte e vinte e cinco" },
        { "de", "zweihundert und zweihundert und fünf", "zweihundert und zweihundert und fünf" },
        { "en", "twenty twenty twenty twenty", "twenty twenty twenty twenty" },
        { "es", "y y y y", "y y" },
    });
    EXPECT_EQ(ScaffoldPasses::denoise("one two one two"), "one two one two");
}

} // namespace
} // namespace wordmere
