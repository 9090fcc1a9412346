#include "Platform/Hotkeys/XkbKeyboardLayoutSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tessary::platform {
namespace {

// Keymaps compiled by libxkbcommon from layout names, with no display.
class XkbCharacterMapTest : public ::testing::Test {
protected:
    struct KeymapRelease {
        void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
    };

    void TearDown() override { xkb_context_unref(context); }

    std::optional<CharacterMap> mapOf(
        const char* layout, const char* variant = "", xkb_layout_index_t group = 0)
    {
        const xkb_rule_names names { "evdev", "pc105", layout, variant, "" };
        std::unique_ptr<xkb_keymap, KeymapRelease> keymap(
            xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
        EXPECT_TRUE(keymap) << layout;
        return XkbKeyboardLayoutSource::characterMapOf(keymap.get(), group);
    }

    static std::optional<std::uint16_t> codeOf(const CharacterMap& map, char32_t character)
    {
        const auto found = map.find(character);
        if (found == map.end())
            return std::nullopt;
        return found->second;
    }

    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
};

TEST_F(XkbCharacterMapTest, UsLettersDigitsAndPunctuationSitOnTheirAnsiKeys)
{
    const auto map = mapOf("us");
    ASSERT_TRUE(map);
    EXPECT_EQ(codeOf(*map, U'a'), 0);
    EXPECT_EQ(codeOf(*map, U'q'), 12);
    EXPECT_EQ(codeOf(*map, U'z'), 6);
    EXPECT_EQ(codeOf(*map, U'1'), 18);
    EXPECT_EQ(codeOf(*map, U'0'), 29);
    EXPECT_EQ(codeOf(*map, U'-'), 27);
    EXPECT_EQ(codeOf(*map, U'`'), 50);
    EXPECT_EQ(codeOf(*map, U' '), std::nullopt) << "space does not count";
    EXPECT_EQ(codeOf(*map, U'A'), std::nullopt) << "level 1 only";
}

TEST_F(XkbCharacterMapTest, FrenchMovesLettersAndTypesSymbolsOnTheDigitRow)
{
    const auto map = mapOf("fr");
    ASSERT_TRUE(map);
    EXPECT_EQ(codeOf(*map, U'a'), 12);
    EXPECT_EQ(codeOf(*map, U'q'), 0);
    EXPECT_EQ(codeOf(*map, U'z'), 13);
    EXPECT_EQ(codeOf(*map, U'w'), 6);
    EXPECT_EQ(codeOf(*map, U'é'), 19);
    EXPECT_EQ(codeOf(*map, U'&'), 18);
    EXPECT_EQ(codeOf(*map, U'1'), std::nullopt) << "digits need shift on the French layout";
    EXPECT_EQ(codeOf(*map, U'^'), std::nullopt) << "the dead circumflex types nothing";
}

TEST_F(XkbCharacterMapTest, GermanSwapsZAndY)
{
    const auto map = mapOf("de");
    ASSERT_TRUE(map);
    EXPECT_EQ(codeOf(*map, U'z'), 16);
    EXPECT_EQ(codeOf(*map, U'y'), 6);
    EXPECT_EQ(codeOf(*map, U'ß'), 27);
    EXPECT_EQ(codeOf(*map, U'ü'), 33);
}

TEST_F(XkbCharacterMapTest, RussianHasCyrillicLettersAndNoLatinOnes)
{
    const auto map = mapOf("ru");
    ASSERT_TRUE(map);
    EXPECT_EQ(codeOf(*map, U'ф'), 0);
    EXPECT_EQ(codeOf(*map, U'й'), 12);
    EXPECT_EQ(codeOf(*map, U'a'), std::nullopt);
    EXPECT_EQ(codeOf(*map, U'1'), 18);
}

TEST_F(XkbCharacterMapTest, TheGroupChoosesTheLayoutOfAMultiLayoutKeymap)
{
    const auto english = mapOf("us,fr", ",", 0);
    const auto french = mapOf("us,fr", ",", 1);
    ASSERT_TRUE(english && french);
    EXPECT_EQ(codeOf(*english, U'a'), 0);
    EXPECT_EQ(codeOf(*french, U'a'), 12);
}

TEST_F(XkbCharacterMapTest, NoKeymapGivesNoMap)
{
    std::unique_ptr<xkb_keymap, KeymapRelease> unreadable(xkb_keymap_new_from_string(
        context, "xkb_keymap { not a keymap", XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
    EXPECT_FALSE(unreadable);
    EXPECT_EQ(XkbKeyboardLayoutSource::characterMapOf(unreadable.get(), 0), std::nullopt);
}

TEST(XkbKeyboardLayoutSource, WithoutADisplayThereIsNoMap)
{
    XkbKeyboardLayoutSource source(":987654");
    EXPECT_EQ(source.currentCharacterMap(), std::nullopt);
}

} // namespace
} // namespace tessary::platform
