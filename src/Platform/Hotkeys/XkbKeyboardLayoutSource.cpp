#include "Platform/Hotkeys/XkbKeyboardLayoutSource.h"

#include "Platform/Hotkeys/MacKeyCodes.h"
#include "Platform/Hotkeys/XcbXkb.h"
#include "Platform/Input/SyntheticInputError.h"
#include "Platform/Input/XcbConnection.h"

#include <cstdlib>
#include <utility>
#include <xkbcommon/xkbcommon-x11.h>

namespace tessary::platform {
namespace {

struct XkbLayoutContextDeleter {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct XkbLayoutKeymapDeleter {
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};
struct XkbLayoutStateDeleter {
    void operator()(xkb_state* state) const { xkb_state_unref(state); }
};

bool isDeadKeysym(xkb_keysym_t keysym)
{
    return keysym >= XKB_KEY_dead_grave && keysym <= XKB_KEY_dead_greek;
}

// The one character the key at level 1 of the group types, as UTF-16.
std::optional<std::u16string> levelOneText(
    xkb_keymap* keymap, xkb_layout_index_t group, std::uint16_t keyCode)
{
    const auto x11 = MacKeyCodes::toX11(keyCode);
    if (!x11)
        return std::nullopt;
    const xkb_keysym_t* keysyms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(keymap, *x11, group, 0, &keysyms) != 1 || isDeadKeysym(keysyms[0]))
        return std::nullopt;
    const auto scalar = xkb_keysym_to_utf32(keysyms[0]);
    if (scalar == 0)
        return std::nullopt;
    if (scalar > 0xffff)
        return std::u16string { char16_t(0xd800 + ((scalar - 0x10000) >> 10)),
            char16_t(0xdc00 + ((scalar - 0x10000) & 0x3ff)) };
    return std::u16string(1, char16_t(scalar));
}

bool setUpXkb(xcb_connection_t* connection, std::uint8_t* eventBase)
{
    return xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION,
               XKB_X11_MIN_MINOR_XKB_VERSION, XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr,
               eventBase, nullptr)
        != 0;
}

} // namespace

XkbKeyboardLayoutSource::XkbKeyboardLayoutSource(std::string displayName)
    : displayName_(std::move(displayName))
{
}

XkbKeyboardLayoutSource::~XkbKeyboardLayoutSource()
{
    unwatch();
}

std::optional<CharacterMap> XkbKeyboardLayoutSource::characterMapOf(
    xkb_keymap* keymap, xkb_layout_index_t group)
{
    if (keymap == nullptr)
        return std::nullopt;
    return platform::characterMapOf(
        [keymap, group](std::uint16_t keyCode) { return levelOneText(keymap, group, keyCode); });
}

std::optional<CharacterMap> XkbKeyboardLayoutSource::currentCharacterMap()
{
    try {
        XcbConnection connection(displayName_);
        if (!setUpXkb(connection.get(), nullptr))
            return std::nullopt;
        const auto device = xkb_x11_get_core_keyboard_device_id(connection.get());
        std::unique_ptr<xkb_context, XkbLayoutContextDeleter> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
        if (device < 0 || !context)
            return std::nullopt;
        std::unique_ptr<xkb_keymap, XkbLayoutKeymapDeleter> keymap(xkb_x11_keymap_new_from_device(
            context.get(), connection.get(), device, XKB_KEYMAP_COMPILE_NO_FLAGS));
        if (!keymap)
            return std::nullopt;
        std::unique_ptr<xkb_state, XkbLayoutStateDeleter> state(
            xkb_x11_state_new_from_device(keymap.get(), connection.get(), device));
        if (!state)
            return std::nullopt;
        return characterMapOf(keymap.get(), xkb_state_serialize_layout(state.get(), XKB_STATE_LAYOUT_LOCKED));
    } catch (const SyntheticInputError& error) {
        log_.debug("keyboard layout: {}", error.what());
        return std::nullopt;
    }
}

void XkbKeyboardLayoutSource::setChangeHandler(std::function<void()> handler)
{
    handler_ = std::move(handler);
    if (handler_ && !notifier_)
        watch();
    else if (!handler_)
        unwatch();
}

void XkbKeyboardLayoutSource::watch()
{
    try {
        auto connection = std::make_unique<XcbConnection>(displayName_);
        if (!setUpXkb(connection->get(), &xkbEventBase_)) {
            log_.error("keyboard layout changes cannot be followed: the display has no usable XKB extension");
            return;
        }
        const std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY
            | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
        const std::uint16_t mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS
            | XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS
            | XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
        xcb_xkb_select_events_details_t details {};
        details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
        details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
        details.affectState = XCB_XKB_STATE_PART_GROUP_LOCK;
        details.stateDetails = XCB_XKB_STATE_PART_GROUP_LOCK;
        xcb_xkb_select_events_aux(
            connection->get(), XCB_XKB_ID_USE_CORE_KBD, events, 0, 0, mapParts, mapParts, &details);
        connection->sync();
        notifier_ = std::make_unique<SocketWatch>(
            xcb_get_file_descriptor(connection->get()), [this] { readChanges(); });
        watchConnection_ = std::move(connection);
    } catch (const SyntheticInputError& error) {
        log_.error("keyboard layout changes cannot be followed: {}", error.what());
    }
}

void XkbKeyboardLayoutSource::unwatch()
{
    notifier_.reset();
    watchConnection_.reset();
}

void XkbKeyboardLayoutSource::readChanges()
{
    bool changed = false;
    while (auto* event = xcb_poll_for_event(watchConnection_->get())) {
        changed = changed || (event->response_type & 0x7f) == xkbEventBase_;
        std::free(event);
    }
    if (watchConnection_->isBroken()) {
        log_.error("keyboard layout changes cannot be followed: the display connection broke");
        notifier_->stop();
    }
    if (changed && handler_) {
        auto handler = handler_;
        handler();
    }
}

} // namespace tessary::platform
