#include "Components/XkbCaptureKeyboard.h"

#include "Components/XkbLevelOne.h"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace tessary {

XkbCaptureKeyboard::XkbCaptureKeyboard(const std::string& displayName)
    : connection_(xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), nullptr))
    , context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS))
{
    if (xcb_connection_has_error(connection_) || !context_
        || !xkb_x11_setup_xkb_extension(connection_, XKB_X11_MIN_MAJOR_XKB_VERSION,
            XKB_X11_MIN_MINOR_XKB_VERSION, XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr,
            nullptr)) {
        log_.error("key capture: the display's keyboard cannot be read, keys are named by code only");
        return;
    }
    device_ = xkb_x11_get_core_keyboard_device_id(connection_);
    refresh();
}

XkbCaptureKeyboard::~XkbCaptureKeyboard()
{
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
    xcb_disconnect(connection_);
}

bool XkbCaptureKeyboard::connected() const
{
    return device_ >= 0 && keymap_;
}

void XkbCaptureKeyboard::refresh()
{
    if (device_ < 0)
        return;
    if (auto* keymap
        = xkb_x11_keymap_new_from_device(context_, connection_, device_, XKB_KEYMAP_COMPILE_NO_FLAGS)) {
        xkb_keymap_unref(keymap_);
        keymap_ = keymap;
    }
}

std::string XkbCaptureKeyboard::levelOneCharacters(std::uint32_t x11KeyCode)
{
    if (!connected())
        return {};
    xkb_state* state = xkb_x11_state_new_from_device(keymap_, connection_, device_);
    if (!state)
        return xkbLevelOneCharacters(keymap_, 0, x11KeyCode);
    const auto group = xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE);
    xkb_state_unref(state);
    return xkbLevelOneCharacters(keymap_, group, x11KeyCode);
}

bool XkbCaptureKeyboard::capsLockOn()
{
    if (!connected())
        return false;
    xkb_state* state = xkb_x11_state_new_from_device(keymap_, connection_, device_);
    if (!state)
        return false;
    const bool locked = xkb_state_mod_name_is_active(state, XKB_MOD_NAME_CAPS, XKB_STATE_MODS_LOCKED) > 0;
    xkb_state_unref(state);
    return locked;
}

} // namespace tessary
