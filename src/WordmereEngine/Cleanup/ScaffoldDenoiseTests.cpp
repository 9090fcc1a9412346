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

} // namespace
} // namespace wordmere
