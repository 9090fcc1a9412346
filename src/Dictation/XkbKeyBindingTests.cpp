#include "Dictation/KeyCodes.h"
#include "Dictation/KeySpec.h"
#include "Dictation/KeyboardLayout.h"
#include "Foundation/Logger.h"
#include "Platform/Hotkeys/XkbKeyboardLayoutSource.h"

#include <gtest/gtest.h>

#include <memory>

namespace tessary {
namespace {

// Key names bound through character maps that libxkbcommon compiles from layout names, with no display.
class XkbKeyBindingTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        KeyboardLayout::setSource(nullptr);
        xkb_context_unref(context);
    }

    platform::CharacterMap mapOf(const char* layout)
    {
        const xkb_rule_names names { "evdev", "pc105", layout, "", "" };
        auto* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        auto map = platform::XkbKeyboardLayoutSource::characterMapOf(keymap, 0);
        xkb_keymap_unref(keymap);
        EXPECT_TRUE(map) << layout;
        return map.value_or(platform::CharacterMap {});
    }

    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    ScopedLogCapture logs;
};

TEST_F(XkbKeyBindingTest, FrenchLettersFollowTheLayoutAndAbsentDigitsTheAnsiTable)
{
    const auto french = mapOf("fr");
    EXPECT_EQ(KeyCodes::code(U'a', &french), 12);
    EXPECT_EQ(KeyCodes::code(U'q', &french), 0);
    EXPECT_EQ(KeyCodes::code(U'é', &french), 19);
    EXPECT_EQ(KeyCodes::code(U'1', &french), 18);
    EXPECT_EQ(KeySpec::parse("A", &french), KeySpec::character(12));
}

TEST_F(XkbKeyBindingTest, GermanAndRussianLayouts)
{
    const auto german = mapOf("de");
    EXPECT_EQ(KeyCodes::code(U'z', &german), 16);
    EXPECT_EQ(KeyCodes::code(U'y', &german), 6);
    const auto russian = mapOf("ru");
    EXPECT_EQ(KeyCodes::code(U'я', &russian), 6);
    EXPECT_EQ(KeyCodes::code(U'q', &russian), 12) << "Latin letters keep their ANSI keys";
    const auto us = mapOf("us");
    EXPECT_EQ(KeyCodes::code(U'é', &us), std::nullopt);
}

TEST_F(XkbKeyBindingTest, AnUnreadableKeymapFallsBackToTheAnsiTableWithOneErrorLine)
{
    KeyboardLayout::setSource(std::make_shared<platform::XkbKeyboardLayoutSource>(":987654"));

    EXPECT_EQ(KeySpec::parse("q"), KeySpec::character(12));
    EXPECT_EQ(KeySpec::parse("a"), KeySpec::character(0));
    EXPECT_EQ(logs->count("keyboard layout could not be read — letter hotkeys fall back to the ANSI table",
                  LogLevel::error),
        1u);
}

} // namespace
} // namespace tessary
