#include "WordmereEngine/MatchKey.h"
#include "WordmereEngine/Token.h"
#include "WordmereEngine/UnicodeText.h"

#include <gtest/gtest.h>

namespace wordmere {
namespace {

MatchKey keyOf(std::string_view text)
{
    return normalizeKey(unicode::fromUtf8(text));
}

TEST(MatchKey, KeepsLowerCasedLettersAndNumbersOnly)
{
    const std::pair<const char*, const char*> cases[] = {
        { "ChatGPT", "chatgpt" },
        { "Chat GPT", "chatgpt" },
        { "chat-gpt", "chatgpt" },
        { "AT&T", "att" },
        { "it's 3 o'clock!", "its3oclock" },
        { "Café", "café" },
        { "Cafe\xCC\x81", "café" },
        { "Straße", "straße" },
        { "ÅNGSTRÖM", "ångström" },
        { "İstanbul", "i\xCC\x87stanbul" },
        { "Ⅻ½", "ⅻ½" },
        { "🚀 ~/_", "" },
        { "", "" },
    };
    for (const auto& [text, key] : cases) {
        EXPECT_EQ(unicode::toUtf8(keyOf(text).text()), key) << text;
    }
}

TEST(MatchKey, CountsAndComparesWholeCharacters)
{
    const MatchKey composed = keyOf("Café");
    const MatchKey decomposed = keyOf("cafe\xCC\x81");
    const MatchKey plain = keyOf("cafe");
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(composed.length(), 4);
    EXPECT_TRUE(plain.isAscii());
    EXPECT_FALSE(composed.isAscii());
    EXPECT_TRUE(composed.sameCharacter(0, plain, 0));
    EXPECT_FALSE(composed.sameCharacter(3, plain, 3));
    EXPECT_EQ(keyOf("i\xCC\x87x").length(), 2)
        << "a letter with a mark that does not compose is one character";
    EXPECT_EQ(unicode::toUtf8(keyOf("Zoë Müller").nonAsciiCodePoints()), "ëü");
    EXPECT_TRUE(plain.nonAsciiCodePoints().isEmpty());
}

TEST(Token, CountsRunsOfNonWhitespace)
{
    const std::pair<const char*, std::int32_t> cases[] = {
        { "", 0 },
        { " \t\n ", 0 },
        { "NASA", 1 },
        { "  New   York ", 2 },
        { "AT and T", 3 },
        { "a\u00A0b\u2028c", 3 },
    };
    for (const auto& [text, count] : cases) {
        EXPECT_EQ(tokenCount(unicode::fromUtf8(text)), count) << text;
    }
}

} // namespace
} // namespace wordmere
