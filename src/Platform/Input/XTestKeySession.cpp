#include "Platform/Input/XTestKeySession.h"

#include "Platform/Input/SyntheticInputError.h"
#include "Platform/Input/TextKeysyms.h"

#include <array>
#include <cstdlib>
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-x11.h>

namespace tessary::platform {

namespace {

[[noreturn]] void unavailable(const std::string& detail)
{
    throw SyntheticInputError(SyntheticInputError::Case::unavailable, detail);
}

xkb_keymap* loadKeymap(const XcbConnection& connection)
{
    if (!connection.hasExtension(&xcb_test_id)) {
        unavailable("the display has no XTEST extension");
    }
    if (xkb_x11_setup_xkb_extension(connection.get(), XKB_X11_MIN_MAJOR_XKB_VERSION,
            XKB_X11_MIN_MINOR_XKB_VERSION, XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr,
            nullptr)
        == 0) {
        unavailable("the display has no usable XKB extension");
    }
    auto* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (context == nullptr) {
        unavailable("cannot create a keyboard context");
    }
    const auto device = xkb_x11_get_core_keyboard_device_id(connection.get());
    auto* keymap = device < 0
        ? nullptr
        : xkb_x11_keymap_new_from_device(context, connection.get(), device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    xkb_context_unref(context);
    if (keymap == nullptr) {
        unavailable("cannot read the keyboard mapping");
    }
    return keymap;
}

xkb_state* loadState(const XcbConnection& connection, xkb_keymap* keymap)
{
    auto* state = xkb_x11_state_new_from_device(
        keymap, connection.get(), xkb_x11_get_core_keyboard_device_id(connection.get()));
    if (state == nullptr) {
        unavailable("cannot read the keyboard state");
    }
    return state;
}

} // namespace

XTestKeySession::XTestKeySession(const std::string& displayName)
    : connection_(displayName)
    , keymap_(loadKeymap(connection_))
    , state_(loadState(connection_, keymap_.get()))
    , layout_(keymap_.get(), state_.get())
    , spare_(layout_.spareKeycodes())
{
}

XTestKeySession::~XTestKeySession()
{
    const std::array<xcb_keysym_t, 2> empty { XKB_KEY_NoSymbol, XKB_KEY_NoSymbol };
    for (auto keycode : spare_.mappedKeycodes()) {
        xcb_change_keyboard_mapping(
            connection_.get(), 1, static_cast<xcb_keycode_t>(keycode), empty.size(), empty.data());
    }
    connection_.sync();
}

void XTestKeySession::keyDown(const KeyChord& chord)
{
    auto key = keyFor(chord.keysym);
    auto modifiers = chord.modifiers;
    modifiers.shift = modifiers.shift || key.shift;
    for (auto keycode : modifierKeycodes(modifiers)) {
        post(XCB_KEY_PRESS, keycode);
    }
    post(XCB_KEY_PRESS, key.keycode);
    confirm();
}

void XTestKeySession::keyUp(const KeyChord& chord)
{
    auto key = keyFor(chord.keysym);
    auto modifiers = chord.modifiers;
    modifiers.shift = modifiers.shift || key.shift;
    post(XCB_KEY_RELEASE, key.keycode);
    auto keycodes = modifierKeycodes(modifiers);
    for (auto keycode = keycodes.rbegin(); keycode != keycodes.rend(); ++keycode) {
        post(XCB_KEY_RELEASE, *keycode);
    }
    confirm();
}

void XTestKeySession::typeText(std::string_view text)
{
    for (auto keysym : keysymsForText(text)) {
        const auto key = keyFor(keysym);
        const auto shift = modifierKeycodes(KeyModifiers { .shift = key.shift });
        for (auto keycode : shift) {
            post(XCB_KEY_PRESS, keycode);
        }
        post(XCB_KEY_PRESS, key.keycode);
        post(XCB_KEY_RELEASE, key.keycode);
        for (auto keycode : shift) {
            post(XCB_KEY_RELEASE, keycode);
        }
    }
    confirm();
}

LayoutKey XTestKeySession::keyFor(std::uint32_t keysym)
{
    if (auto key = layout_.find(keysym)) {
        return *key;
    }
    auto assignment = spare_.assign(keysym);
    if (!assignment) {
        // What was typed before this symbol still reaches the target.
        confirm();
        throw SyntheticInputError(SyntheticInputError::Case::keyUnavailable,
            "no spare key code for keysym " + std::to_string(keysym));
    }
    if (assignment->needsMapping) {
        map(assignment->keycode, keysym);
    }
    return LayoutKey { assignment->keycode, false };
}

std::vector<std::uint32_t> XTestKeySession::modifierKeycodes(const KeyModifiers& modifiers)
{
    const std::array<std::pair<bool, xkb_keysym_t>, 4> wanted { {
        { modifiers.control, XKB_KEY_Control_L },
        { modifiers.alt, XKB_KEY_Alt_L },
        { modifiers.super, XKB_KEY_Super_L },
        { modifiers.shift, XKB_KEY_Shift_L },
    } };
    std::vector<std::uint32_t> keycodes;
    for (const auto& [held, keysym] : wanted) {
        if (!held) {
            continue;
        }
        auto key = layout_.find(keysym);
        if (!key || key->shift) {
            keyUnavailable("the layout has no key for modifier keysym " + std::to_string(keysym));
        }
        keycodes.push_back(key->keycode);
    }
    return keycodes;
}

void XTestKeySession::keyUnavailable(const std::string& detail)
{
    // What was posted before the missing key still reaches the target.
    confirm();
    throw SyntheticInputError(SyntheticInputError::Case::keyUnavailable, detail);
}

void XTestKeySession::map(std::uint32_t keycode, std::uint32_t keysym)
{
    const std::array<xcb_keysym_t, 2> symbols { keysym, keysym };
    pending_.push_back(xcb_change_keyboard_mapping_checked(
        connection_.get(), 1, static_cast<xcb_keycode_t>(keycode), symbols.size(), symbols.data()));
}

void XTestKeySession::post(std::uint8_t eventType, std::uint32_t keycode)
{
    pending_.push_back(xcb_test_fake_input_checked(connection_.get(), eventType,
        static_cast<std::uint8_t>(keycode), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0));
}

void XTestKeySession::confirm()
{
    int refused = 0;
    std::uint8_t lastError = 0;
    for (auto cookie : pending_) {
        if (auto* error = xcb_request_check(connection_.get(), cookie)) {
            ++refused;
            lastError = error->error_code;
            std::free(error);
        }
    }
    pending_.clear();
    if (connection_.isBroken()) {
        throw SyntheticInputError(SyntheticInputError::Case::eventRejected, "the display connection broke");
    }
    if (refused > 0) {
        throw SyntheticInputError(SyntheticInputError::Case::eventRejected,
            std::to_string(refused) + " requests refused, X error " + std::to_string(lastError));
    }
}

} // namespace tessary::platform
