#include "Platform/Hotkeys/CharacterMap.h"

#include <gtest/gtest.h>

namespace tessary::platform {
namespace {

// A layout given as the text of some keys; the other keys translate to nothing.
KeyTranslator layoutOf(std::map<std::uint16_t, std::u16string> keys)
{
    return [keys = std::move(keys)](std::uint16_t keyCode) -> std::optional<std::u16string> {
        const auto key = keys.find(keyCode);
        if (key == keys.end())
            return std::nullopt;
        return key->second;
    };
}

TEST(CharacterMapTest, KeepsOneLowerCasedCharacterPerKey)
{
    const auto map = characterMapOf(layoutOf({ { 0, u"q" }, { 12, u"A" }, { 18, u"&" }, { 41, u"\u00c9" } }));
    ASSERT_TRUE(map);
    EXPECT_EQ(*map, (CharacterMap { { U'q', 0 }, { U'a', 12 }, { U'&', 18 }, { U'\u00e9', 41 } }));
}

TEST(CharacterMapTest, SkipsKeysThatTypeNoSingleVisibleCharacter)
{
    const auto map = characterMapOf(layoutOf({
        { 1, u"" }, // nothing
        { 2, u"ab" }, // two characters
        { 3, u"\U0001F600" }, // two UTF-16 units
        { 4, std::u16string(1, u'\xd800') }, // a lone surrogate
        { 5, u"\t" }, // control
        { 6, u" " }, // white space
        { 7, u"\u2028" }, // line separator
        { 8, u"\u00a0" }, // no-break space
        { 9, u"\u0130" }, // lower-cases to two characters
        { 10, u"x" },
    }));
    ASSERT_TRUE(map);
    EXPECT_EQ(*map, (CharacterMap { { U'x', 10 } }));
}

TEST(CharacterMapTest, TheLowestKeyCodeWinsACharacter)
{
    const auto map = characterMapOf(layoutOf({ { 30, u"E" }, { 14, u"e" }, { 90, u"e" } }));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->at(U'e'), 14);
}

TEST(CharacterMapTest, TranslatesOnlyKeyCodesBelow128)
{
    std::vector<std::uint16_t> asked;
    const auto map = characterMapOf([&](std::uint16_t keyCode) -> std::optional<std::u16string> {
        asked.push_back(keyCode);
        return keyCode == 127 ? std::optional<std::u16string>(u"z") : std::nullopt;
    });
    ASSERT_EQ(asked.size(), 128u);
    EXPECT_EQ(asked.front(), 0);
    EXPECT_EQ(asked.back(), 127);
    EXPECT_EQ(map, (CharacterMap { { U'z', 127 } }));
}

TEST(CharacterMapTest, ALayoutWithoutCharactersGivesNoMap)
{
    EXPECT_FALSE(characterMapOf(layoutOf({})));
    EXPECT_FALSE(characterMapOf(layoutOf({ { 49, u" " }, { 36, u"\r" } })));
}

} // namespace
} // namespace tessary::platform
