#include "Platform/Input/VirtualKeyboardSession.h"

#include "Platform/Input/SyntheticInputError.h"
#include "Platform/Input/TextKeysyms.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <virtual-keyboard-unstable-v1-client-protocol.h>
#include <wayland-client-protocol.h>

namespace tessary::platform {

namespace {

// The masks of the real modifiers, which every XKB keymap has at these indices.
constexpr std::uint32_t shiftMask = 1u << 0;
constexpr std::uint32_t controlMask = 1u << 2;
constexpr std::uint32_t altMask = 1u << 3;
constexpr std::uint32_t superMask = 1u << 6;

} // namespace

VirtualKeyboardSession::VirtualKeyboardSession(
    WaylandConnection& connection, zwp_virtual_keyboard_manager_v1* manager, const Clock& clock)
    : connection_(connection)
    , clock_(clock)
    , keyboard_(zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, connection.seat()))
{
    uploadKeymap();
    confirm();
}

VirtualKeyboardSession::~VirtualKeyboardSession()
{
    zwp_virtual_keyboard_v1_destroy(keyboard_);
    connection_.flush();
}

void VirtualKeyboardSession::keyDown(const KeyChord& chord)
{
    const std::uint32_t key = keyFor(chord.keysym);
    sendModifiers(modifierMask(chord.modifiers));
    sendKey(key, true);
    held_.push_back(key);
    confirm();
}

void VirtualKeyboardSession::keyUp(const KeyChord& chord)
{
    const std::uint32_t key = keyFor(chord.keysym);
    sendKey(key, false);
    std::erase(held_, key);
    sendModifiers(0);
    confirm();
}

void VirtualKeyboardSession::typeText(std::string_view text)
{
    for (std::uint32_t keysym : keysymsForText(text)) {
        const std::uint32_t key = keyFor(keysym);
        sendKey(key, true);
        sendKey(key, false);
    }
    confirm();
}

std::uint32_t VirtualKeyboardSession::keyFor(std::uint32_t keysym)
{
    auto key = keymap_.keyFor(keysym);
    if (!key) {
        if (!held_.empty()) {
            throw SyntheticInputError(
                SyntheticInputError::Case::keyUnavailable, "the virtual keyboard has no key left");
        }
        keymap_.clear();
        key = keymap_.keyFor(keysym);
    }
    if (keymap_.changed()) {
        uploadKeymap();
    }
    return *key;
}

void VirtualKeyboardSession::uploadKeymap()
{
    const std::string text = keymap_.takeText();
    const int descriptor = memfd_create("tessary-keymap", MFD_CLOEXEC);
    if (descriptor < 0) {
        throw SyntheticInputError(SyntheticInputError::Case::eventRejected, "cannot hold the keymap");
    }
    // The keymap is handed over with its terminating NUL.
    const bool written
        = ::write(descriptor, text.c_str(), text.size() + 1) == static_cast<ssize_t>(text.size() + 1);
    if (written) {
        zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, descriptor,
            static_cast<std::uint32_t>(text.size() + 1));
    }
    close(descriptor);
    if (!written) {
        throw SyntheticInputError(SyntheticInputError::Case::eventRejected, "cannot hold the keymap");
    }
}

void VirtualKeyboardSession::sendKey(std::uint32_t key, bool pressed)
{
    const auto milliseconds
        = std::chrono::duration_cast<std::chrono::milliseconds>(clock_.now().time_since_epoch()).count();
    zwp_virtual_keyboard_v1_key(keyboard_, static_cast<std::uint32_t>(milliseconds), key,
        pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
}

void VirtualKeyboardSession::sendModifiers(std::uint32_t depressed)
{
    zwp_virtual_keyboard_v1_modifiers(keyboard_, depressed, 0, 0, 0);
}

std::uint32_t VirtualKeyboardSession::modifierMask(const KeyModifiers& modifiers) const
{
    return (modifiers.shift ? shiftMask : 0) | (modifiers.control ? controlMask : 0)
        | (modifiers.alt ? altMask : 0) | (modifiers.super ? superMask : 0);
}

void VirtualKeyboardSession::confirm()
{
    if (!connection_.roundtrip() || connection_.failed()) {
        throw SyntheticInputError(
            SyntheticInputError::Case::eventRejected, "the compositor refused the virtual keyboard's keys");
    }
}

} // namespace tessary::platform
