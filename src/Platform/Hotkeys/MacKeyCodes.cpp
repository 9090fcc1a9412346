#include "Platform/Hotkeys/MacKeyCodes.h"

#include <algorithm>
#include <array>
#include <linux/input-event-codes.h>
#include <utility>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace tessary::platform {
namespace {

struct KeyPair {
    std::uint16_t keyCode;
    std::uint32_t evdev;
};

// Virtual key code to evdev code, in the order of the virtual codes. The modifier keys are not here: they
// are mapped by keysym.
constexpr std::array macKeyPairs {
    KeyPair { 0, KEY_A },
    KeyPair { 1, KEY_S },
    KeyPair { 2, KEY_D },
    KeyPair { 3, KEY_F },
    KeyPair { 4, KEY_H },
    KeyPair { 5, KEY_G },
    KeyPair { 6, KEY_Z },
    KeyPair { 7, KEY_X },
    KeyPair { 8, KEY_C },
    KeyPair { 9, KEY_V },
    KeyPair { 10, KEY_102ND },
    KeyPair { 11, KEY_B },
    KeyPair { 12, KEY_Q },
    KeyPair { 13, KEY_W },
    KeyPair { 14, KEY_E },
    KeyPair { 15, KEY_R },
    KeyPair { 16, KEY_Y },
    KeyPair { 17, KEY_T },
    KeyPair { 18, KEY_1 },
    KeyPair { 19, KEY_2 },
    KeyPair { 20, KEY_3 },
    KeyPair { 21, KEY_4 },
    KeyPair { 22, KEY_6 },
    KeyPair { 23, KEY_5 },
    KeyPair { 24, KEY_EQUAL },
    KeyPair { 25, KEY_9 },
    KeyPair { 26, KEY_7 },
    KeyPair { 27, KEY_MINUS },
    KeyPair { 28, KEY_8 },
    KeyPair { 29, KEY_0 },
    KeyPair { 30, KEY_RIGHTBRACE },
    KeyPair { 31, KEY_O },
    KeyPair { 32, KEY_U },
    KeyPair { 33, KEY_LEFTBRACE },
    KeyPair { 34, KEY_I },
    KeyPair { 35, KEY_P },
    KeyPair { 36, KEY_ENTER },
    KeyPair { 37, KEY_L },
    KeyPair { 38, KEY_J },
    KeyPair { 39, KEY_APOSTROPHE },
    KeyPair { 40, KEY_K },
    KeyPair { 41, KEY_SEMICOLON },
    KeyPair { 42, KEY_BACKSLASH },
    KeyPair { 43, KEY_COMMA },
    KeyPair { 44, KEY_SLASH },
    KeyPair { 45, KEY_N },
    KeyPair { 46, KEY_M },
    KeyPair { 47, KEY_DOT },
    KeyPair { 48, KEY_TAB },
    KeyPair { 49, KEY_SPACE },
    KeyPair { 50, KEY_GRAVE },
    KeyPair { 51, KEY_BACKSPACE },
    KeyPair { 53, KEY_ESC },
    KeyPair { 64, KEY_F17 },
    KeyPair { 65, KEY_KPDOT },
    KeyPair { 67, KEY_KPASTERISK },
    KeyPair { 69, KEY_KPPLUS },
    KeyPair { 71, KEY_NUMLOCK },
    KeyPair { 72, KEY_VOLUMEUP },
    KeyPair { 73, KEY_VOLUMEDOWN },
    KeyPair { 74, KEY_MUTE },
    KeyPair { 75, KEY_KPSLASH },
    KeyPair { 76, KEY_KPENTER },
    KeyPair { 78, KEY_KPMINUS },
    KeyPair { 79, KEY_F18 },
    KeyPair { 80, KEY_F19 },
    KeyPair { 81, KEY_KPEQUAL },
    KeyPair { 82, KEY_KP0 },
    KeyPair { 83, KEY_KP1 },
    KeyPair { 84, KEY_KP2 },
    KeyPair { 85, KEY_KP3 },
    KeyPair { 86, KEY_KP4 },
    KeyPair { 87, KEY_KP5 },
    KeyPair { 88, KEY_KP6 },
    KeyPair { 89, KEY_KP7 },
    KeyPair { 90, KEY_F20 },
    KeyPair { 91, KEY_KP8 },
    KeyPair { 92, KEY_KP9 },
    KeyPair { 93, KEY_YEN },
    KeyPair { 94, KEY_RO },
    KeyPair { 95, KEY_KPJPCOMMA },
    KeyPair { 96, KEY_F5 },
    KeyPair { 97, KEY_F6 },
    KeyPair { 98, KEY_F7 },
    KeyPair { 99, KEY_F3 },
    KeyPair { 100, KEY_F8 },
    KeyPair { 101, KEY_F9 },
    KeyPair { 102, KEY_MUHENKAN },
    KeyPair { 103, KEY_F11 },
    KeyPair { 104, KEY_HENKAN },
    KeyPair { 105, KEY_F13 },
    KeyPair { 106, KEY_F16 },
    KeyPair { 107, KEY_F14 },
    KeyPair { 109, KEY_F10 },
    KeyPair { 110, KEY_COMPOSE },
    KeyPair { 111, KEY_F12 },
    KeyPair { 113, KEY_F15 },
    KeyPair { 114, KEY_INSERT },
    KeyPair { 115, KEY_HOME },
    KeyPair { 116, KEY_PAGEUP },
    KeyPair { 117, KEY_DELETE },
    KeyPair { 118, KEY_F4 },
    KeyPair { 119, KEY_END },
    KeyPair { 120, KEY_F2 },
    KeyPair { 121, KEY_PAGEDOWN },
    KeyPair { 122, KEY_F1 },
    KeyPair { 123, KEY_LEFT },
    KeyPair { 124, KEY_RIGHT },
    KeyPair { 125, KEY_DOWN },
    KeyPair { 126, KEY_UP },
};

struct ModifierKeysym {
    std::uint32_t keysym;
    MacKeyCodes::Modifier modifier;
};

constexpr std::array macModifierKeysyms {
    ModifierKeysym { XKB_KEY_Control_L, { 59, ModifierFlags::control } },
    ModifierKeysym { XKB_KEY_Control_R, { 63, ModifierFlags::function } },
    ModifierKeysym { XKB_KEY_Alt_L, { 58, ModifierFlags::option } },
    ModifierKeysym { XKB_KEY_Alt_R, { 61, ModifierFlags::option } },
    ModifierKeysym { XKB_KEY_ISO_Level3_Shift, { 61, ModifierFlags::option } },
    ModifierKeysym { XKB_KEY_Super_L, { 55, ModifierFlags::command } },
    ModifierKeysym { XKB_KEY_Super_R, { 54, ModifierFlags::command } },
    ModifierKeysym { XKB_KEY_Shift_L, { 56, ModifierFlags::shift } },
    ModifierKeysym { XKB_KEY_Shift_R, { 60, ModifierFlags::shift } },
    ModifierKeysym { XKB_KEY_Caps_Lock, { 57, ModifierFlags::capsLock } },
};

} // namespace

std::optional<std::uint16_t> MacKeyCodes::fromEvdev(std::uint32_t evdevCode)
{
    const auto* found = std::find_if(macKeyPairs.begin(), macKeyPairs.end(),
        [evdevCode](const KeyPair& pair) { return pair.evdev == evdevCode; });
    if (found == macKeyPairs.end())
        return std::nullopt;
    return found->keyCode;
}

std::optional<std::uint32_t> MacKeyCodes::toEvdev(std::uint16_t keyCode)
{
    const auto* found = std::find_if(macKeyPairs.begin(), macKeyPairs.end(),
        [keyCode](const KeyPair& pair) { return pair.keyCode == keyCode; });
    if (found == macKeyPairs.end())
        return std::nullopt;
    return found->evdev;
}

std::optional<std::uint16_t> MacKeyCodes::fromX11(std::uint32_t x11KeyCode)
{
    if (x11KeyCode < x11Offset)
        return std::nullopt;
    return fromEvdev(x11KeyCode - x11Offset);
}

std::optional<std::uint32_t> MacKeyCodes::toX11(std::uint16_t keyCode)
{
    const auto evdev = toEvdev(keyCode);
    if (!evdev)
        return std::nullopt;
    return *evdev + x11Offset;
}

std::optional<MacKeyCodes::Modifier> MacKeyCodes::modifierOf(std::uint32_t keysym)
{
    const auto* found = std::find_if(macModifierKeysyms.begin(), macModifierKeysyms.end(),
        [keysym](const ModifierKeysym& entry) { return entry.keysym == keysym; });
    if (found == macModifierKeysyms.end())
        return std::nullopt;
    return found->modifier;
}

std::optional<MacKeyCodes::Modifier> MacKeyCodes::modifierOfEvdev(std::uint32_t evdevCode)
{
    if (evdevCode != evdevFunction)
        return std::nullopt;
    return Modifier { 63, ModifierFlags::function };
}

} // namespace tessary::platform
