#include "WordmereEngine/Cleanup/StylePasses.h"
#include "WordmereEngine/TextCategory.h"
#include "WordmereEngine/TextStyle.h"

#include <gtest/gtest.h>

#include <string>

namespace wordmere {
namespace {

constexpr TextStyle allStyles[]
    = { TextStyle::formal, TextStyle::casual, TextStyle::veryCasual, TextStyle::excited };

struct StyleCase {
    std::string text;
    TextStyle style;
    std::string expected;
};

void expectStyled(const StyleCase& c, TextCategory category)
{
    SCOPED_TRACE(c.text + " / " + std::string(rawValue(c.style)) + " / " + std::string(rawValue(category)));
    EXPECT_EQ(StylePasses::applyStyle(c.text, category, c.style), c.expected);
}

TEST(StylePasses, FormalCapitalisesSentencesAndClosesWithAFullStop)
{
    const StyleCase cases[] = {
        { "hello there. this is it", TextStyle::formal, "Hello there. This is it." },
        { "meet at 5 pm. then go", TextStyle::formal, "Meet at 5 pm. then go." },
        { "at 5pm. then go", TextStyle::formal, "At 5pm. then go." },
        { "e.g. apples", TextStyle::formal, "E.g. apples." },
        { "ask Dr. who", TextStyle::formal, "Ask Dr. who." },
        { "wow! great? yes", TextStyle::formal, "Wow! Great? Yes." },
        { "- buy milk\nthen go", TextStyle::formal, "- buy milk\nThen go." },
        { "  \u2022 item", TextStyle::formal, "  \u2022 item." },
        { "1. item", TextStyle::formal, "1. Item." },
        { "(see above", TextStyle::formal, "(See above." },
        { "#tag here", TextStyle::formal, "#tag here." },
        { "$5 off", TextStyle::formal, "$5 off." },
        { "\u00dfig", TextStyle::formal, "SSig." },
        { "first\n\nsecond", TextStyle::formal, "First\n\nSecond." },
        { "Done :)", TextStyle::formal, "Done :)" },
        { "It costs 5", TextStyle::formal, "It costs 5." },
        { "16th of march", TextStyle::formal, "16th of march." },
        { "5 gb", TextStyle::formal, "5 gb." },
        { "2 000 000 kr", TextStyle::formal, "2 000 000 kr." },
        { "5 o 6", TextStyle::casual, "5 o 6." },
        { "1.5 million", TextStyle::formal, "1.5 million." },
        { "done. 3 apples", TextStyle::formal, "Done. 3 apples." },
        { "12. item", TextStyle::formal, "12. Item." },
        { "(1. see", TextStyle::formal, "(1. See." },
        { "It works \n\n", TextStyle::formal, "It works." },
        { "Ends here.", TextStyle::formal, "Ends here." },
    };
    for (const StyleCase& c : cases) {
        expectStyled(c, TextCategory::personal);
    }
}

TEST(StylePasses, CasualDropsTheGreetingComma)
{
    const StyleCase cases[] = {
        { "hey, how are you", TextStyle::casual, "Hey how are you." },
        { "  Hi,\tthere", TextStyle::casual, "  Hi\tthere." },
        { "Well, fine", TextStyle::casual, "Well, fine." },
        { "hey,there", TextStyle::casual, "Hey,there." },
    };
    for (const StyleCase& c : cases) {
        expectStyled(c, TextCategory::work);
    }
}

TEST(StylePasses, VeryCasualLowerCasesAllButProtectedTokens)
{
    const StyleCase cases[] = {
        { "Hey, I told NASA about the iPhone.", TextStyle::veryCasual, "hey i told NASA about the iPhone." },
        { "We saw (NASA), Then", TextStyle::veryCasual, "we saw (NASA), then." },
        { "Mail Bob@Example.com Now", TextStyle::veryCasual, "mail Bob@Example.com now." },
        { "Hello  World\nBye Now", TextStyle::veryCasual, "hello  world\nbye now." },
        { "\u00c9COLE Est Ferm\u00e9e", TextStyle::veryCasual, "\u00c9COLE est ferm\u00e9e." },
    };
    for (const StyleCase& c : cases) {
        expectStyled(c, TextCategory::other);
    }
}

TEST(StylePasses, ExcitedClosesWithOneExclamationMark)
{
    const StyleCase cases[] = {
        { "that is great.", TextStyle::excited, "That is great!" },
        { "wow!!!", TextStyle::excited, "Wow!" },
        { "really?", TextStyle::excited, "Really?" },
        { "so cool", TextStyle::excited, "So cool!" },
        { "hey, so cool  ", TextStyle::excited, "Hey so cool!" },
        { "Done :)", TextStyle::excited, "Done :)!" },
    };
    for (const StyleCase& c : cases) {
        expectStyled(c, TextCategory::ai);
    }
}

TEST(StylePasses, TreatsEveryCategoryButCodeAlike)
{
    for (const TextCategory category : { TextCategory::personal, TextCategory::work, TextCategory::email,
             TextCategory::other, TextCategory::ai }) {
        expectStyled({ "hey, how are you", TextStyle::casual, "Hey how are you." }, category);
    }
}

TEST(StylePasses, ReturnsBlankAndCodeTextsAsGiven)
{
    for (const TextStyle style : allStyles) {
        expectStyled({ " \n\t\n ", style, " \n\t\n " }, TextCategory::personal);
        expectStyled({ "", style, "" }, TextCategory::email);
        expectStyled({ "hey, Run make.  ", style, "hey, Run make.  " }, TextCategory::code);
    }
}

TEST(StylePasses, ProtectsAcronymsMixedCaseNamesAndAddresses)
{
    struct Case {
        std::string token;
        bool expected;
    };
    const Case cases[] = {
        { "NASA", true },
        { "(NASA),", true },
        { "U.S.", true },
        { "\u00c9COLE", true },
        { "iPhone", true },
        { "McKay", true },
        { "a@b", true },
        { "https://example.org", true },
        { "www.example.org", true },
        { "I", false },
        { "A.", false },
        { "Hello", false },
        { "hello", false },
        { "42", false },
        { "...", false },
        { "", false },
        { "wwwx", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        EXPECT_EQ(StylePasses::isProtectedToken(c.token), c.expected);
    }
}

} // namespace
} // namespace wordmere
