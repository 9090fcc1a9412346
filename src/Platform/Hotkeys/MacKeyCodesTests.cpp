#include "Platform/Hotkeys/MacKeyCodes.h"

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>
#include <set>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace tessary::platform {
namespace {

struct AnchorRow {
    std::uint16_t keyCode;
    std::uint32_t evdev;
};

// Rows that pin the table: the letters' corners, digits, punctuation, the named keys, function keys,
// arrows and the ISO key.
constexpr AnchorRow macKeyAnchorRows[] = {
    { 0, KEY_A },
    { 6, KEY_Z },
    { 10, KEY_102ND },
    { 12, KEY_Q },
    { 16, KEY_Y },
    { 18, KEY_1 },
    { 22, KEY_6 },
    { 23, KEY_5 },
    { 29, KEY_0 },
    { 31, KEY_O },
    { 46, KEY_M },
    { 47, KEY_DOT },
    { 36, KEY_ENTER },
    { 48, KEY_TAB },
    { 49, KEY_SPACE },
    { 50, KEY_GRAVE },
    { 51, KEY_BACKSPACE },
    { 53, KEY_ESC },
    { 122, KEY_F1 },
    { 120, KEY_F2 },
    { 99, KEY_F3 },
    { 118, KEY_F4 },
    { 111, KEY_F12 },
    { 105, KEY_F13 },
    { 113, KEY_F15 },
    { 117, KEY_DELETE },
    { 123, KEY_LEFT },
    { 124, KEY_RIGHT },
    { 125, KEY_DOWN },
    { 126, KEY_UP },
};

TEST(MacKeyCodes, AnchorRowsMapBothWaysAndX11CodesAreEvdevPlusEight)
{
    for (const auto& row : macKeyAnchorRows) {
        SCOPED_TRACE(row.keyCode);
        EXPECT_EQ(MacKeyCodes::fromEvdev(row.evdev), row.keyCode);
        EXPECT_EQ(MacKeyCodes::toEvdev(row.keyCode), row.evdev);
        EXPECT_EQ(MacKeyCodes::fromX11(row.evdev + 8), row.keyCode);
        EXPECT_EQ(MacKeyCodes::toX11(row.keyCode), row.evdev + 8);
    }
}

TEST(MacKeyCodes, EveryCodeBelow128IsOneKeyAtMost)
{
    std::set<std::uint32_t> evdevCodes;
    int mapped = 0;
    for (std::uint16_t code = 0; code < 128; ++code) {
        if (const auto evdev = MacKeyCodes::toEvdev(code)) {
            ++mapped;
            EXPECT_TRUE(evdevCodes.insert(*evdev).second) << "evdev " << *evdev << " twice";
            EXPECT_EQ(MacKeyCodes::fromEvdev(*evdev), code);
        }
    }
    EXPECT_GE(mapped, 100);
}

TEST(MacKeyCodes, KeysTheTableLacksAndModifierPositionsAreNotKeys)
{
    EXPECT_EQ(MacKeyCodes::fromEvdev(KEY_POWER), std::nullopt);
    EXPECT_EQ(MacKeyCodes::fromX11(3), std::nullopt);
    EXPECT_EQ(MacKeyCodes::toEvdev(52), std::nullopt);
    EXPECT_EQ(MacKeyCodes::toEvdev(200), std::nullopt);
    for (auto modifierKey : { KEY_LEFTCTRL, KEY_RIGHTCTRL, KEY_LEFTALT, KEY_RIGHTALT, KEY_LEFTMETA,
             KEY_RIGHTMETA, KEY_LEFTSHIFT, KEY_RIGHTSHIFT, KEY_CAPSLOCK })
        EXPECT_EQ(MacKeyCodes::fromEvdev(modifierKey), std::nullopt) << modifierKey;
}

struct ModifierRow {
    std::uint32_t keysym;
    std::uint16_t keyCode;
    ModifierFlags flag;
};

TEST(MacKeyCodes, ModifiersGoByTheKeysymTheyType)
{
    const ModifierRow rows[] = {
        { XKB_KEY_Control_L, 59, ModifierFlags::control },
        { XKB_KEY_Control_R, 63, ModifierFlags::function },
        { XKB_KEY_Alt_L, 58, ModifierFlags::option },
        { XKB_KEY_Alt_R, 61, ModifierFlags::option },
        { XKB_KEY_ISO_Level3_Shift, 61, ModifierFlags::option },
        { XKB_KEY_Super_L, 55, ModifierFlags::command },
        { XKB_KEY_Super_R, 54, ModifierFlags::command },
        { XKB_KEY_Shift_L, 56, ModifierFlags::shift },
        { XKB_KEY_Shift_R, 60, ModifierFlags::shift },
        { XKB_KEY_Caps_Lock, 57, ModifierFlags::capsLock },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.keyCode);
        EXPECT_EQ(MacKeyCodes::modifierOf(row.keysym), (MacKeyCodes::Modifier { row.keyCode, row.flag }));
    }
    EXPECT_EQ(MacKeyCodes::modifierOf(XKB_KEY_a), std::nullopt);
    EXPECT_EQ(MacKeyCodes::modifierOf(XKB_KEY_Num_Lock), std::nullopt);
}

TEST(MacKeyCodes, TheFunctionKeyHoldsTheFunctionFlagByItsEvdevCode)
{
    EXPECT_EQ(MacKeyCodes::evdevFunction, std::uint32_t(KEY_FN));
    EXPECT_EQ(MacKeyCodes::modifierOfEvdev(KEY_FN), (MacKeyCodes::Modifier { 63, ModifierFlags::function }));
    EXPECT_EQ(MacKeyCodes::modifierOfEvdev(KEY_RIGHTCTRL), std::nullopt);
}

} // namespace
} // namespace tessary::platform
