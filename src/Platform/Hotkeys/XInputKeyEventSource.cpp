#include "Platform/Hotkeys/XInputKeyEventSource.h"

#include "Platform/Hotkeys/MacKeyCodes.h"
#include "Platform/Hotkeys/XcbXkb.h"
#include "Platform/Input/SyntheticInputError.h"
#include "Platform/Input/XcbConnection.h"

#include <cstdlib>
#include <utility>
#include <xcb/xinput.h>
#include <xkbcommon/xkbcommon-x11.h>

namespace tessary::platform {
namespace {

struct XInputReplyDeleter {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply> using XInputReply = std::unique_ptr<Reply, XInputReplyDeleter>;

// The event mask of XInput 2 for one device, as the select request takes it.
struct RawKeyMask {
    xcb_input_event_mask_t head;
    std::uint32_t bits;
};

} // namespace

void XInputKeyEventSource::KeymapDeleter::operator()(xkb_keymap* keymap) const
{
    xkb_keymap_unref(keymap);
}

XInputKeyEventSource::XInputKeyEventSource(
    std::string displayName, const SyntheticSessionCount& ownSessions, std::optional<int> syntheticDevice)
    : displayName_(std::move(displayName))
    , ownSessions_(ownSessions)
    , syntheticDevice_(syntheticDevice)
{
}

XInputKeyEventSource::~XInputKeyEventSource()
{
    stopListening();
}

void XInputKeyEventSource::startListening(Handler handler)
{
    handler_ = std::move(handler);
    if (!connection_ && !connect())
        stopListening();
}

void XInputKeyEventSource::stopListening()
{
    handler_ = nullptr;
    notifier_.reset();
    connection_.reset();
    keymap_.reset();
    heldModifiers_.clear();
}

bool XInputKeyEventSource::connect()
{
    try {
        connection_ = std::make_unique<XcbConnection>(displayName_);
    } catch (const SyntheticInputError& error) {
        log_.error("global keys cannot be observed: {}", error.what());
        return false;
    }
    auto* c = connection_->get();
    const auto* xinput = xcb_get_extension_data(c, &xcb_input_id);
    XInputReply<xcb_input_xi_query_version_reply_t> version(xinput && xinput->present
            ? xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr)
            : nullptr);
    if (!version || version->major_version < 2
        || (version->major_version == 2 && version->minor_version < 2)) {
        log_.error("global keys cannot be observed: the display has no XInput 2.2");
        return false;
    }
    xinputOpcode_ = xinput->major_opcode;
    if (xkb_x11_setup_xkb_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &xkbEventBase_, nullptr)
        == 0) {
        log_.error("global keys cannot be observed: the display has no usable XKB extension");
        return false;
    }
    const std::uint16_t keymapEvents = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    const std::uint16_t mapParts = XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP;
    xcb_xkb_select_events_details_t details {};
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    xcb_xkb_select_events_aux(c, XCB_XKB_ID_USE_CORE_KBD, keymapEvents, 0, 0, mapParts, mapParts, &details);
    RawKeyMask mask { { XCB_INPUT_DEVICE_ALL_MASTER, 1 },
        XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE };
    xcb_input_xi_select_events(c, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root, 1, &mask.head);
    loadKeymap();
    readHeldKeys();
    notifier_ = std::make_unique<SocketWatch>(xcb_get_file_descriptor(c), [this] { readEvents(); });
    return true;
}

void XInputKeyEventSource::loadKeymap()
{
    auto* c = connection_->get();
    auto* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const auto device = xkb_x11_get_core_keyboard_device_id(c);
    keymap_.reset(context && device >= 0
            ? xkb_x11_keymap_new_from_device(context, c, device, XKB_KEYMAP_COMPILE_NO_FLAGS)
            : nullptr);
    xkb_context_unref(context);
    if (!keymap_)
        log_.error("global keys: the keyboard mapping cannot be read — modifier keys are not recognised");
}

void XInputKeyEventSource::readHeldKeys()
{
    auto* c = connection_->get();
    XInputReply<xcb_query_keymap_reply_t> keys(xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr));
    if (keys) {
        for (std::uint32_t code = 8; code < 256; ++code) {
            if ((keys->keys[code / 8] & (1u << (code % 8))) == 0)
                continue;
            if (const auto modifier = MacKeyCodes::modifierOf(keysymOf(code)))
                heldModifiers_[code]
                    = modifier->flag == ModifierFlags::capsLock ? ModifierFlags() : modifier->flag;
        }
    }
    capsLocked_ = capsLocked();
}

void XInputKeyEventSource::readEvents()
{
    while (connection_) {
        XInputReply<xcb_generic_event_t> event(xcb_poll_for_event(connection_->get()));
        if (!event)
            break;
        const auto type = event->response_type & 0x7f;
        if (type == XCB_GE_GENERIC) {
            const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event.get());
            if (generic->extension != xinputOpcode_)
                continue;
            const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event.get());
            if (generic->event_type == XCB_INPUT_RAW_KEY_PRESS
                || generic->event_type == XCB_INPUT_RAW_KEY_RELEASE)
                handleRawKey(raw->detail, generic->event_type == XCB_INPUT_RAW_KEY_PRESS, raw->sourceid);
        } else if (type == xkbEventBase_) {
            loadKeymap();
        }
    }
    if (connection_ && connection_->isBroken()) {
        log_.error("global keys cannot be observed: the display connection broke");
        notifier_->stop();
    }
}

void XInputKeyEventSource::handleRawKey(std::uint32_t x11KeyCode, bool pressed, int sourceDevice)
{
    if (syntheticDevice_ && sourceDevice == *syntheticDevice_ && ownSessions_.isRecent(syntheticGrace))
        return;
    auto modifier = MacKeyCodes::modifierOf(keysymOf(x11KeyCode));
    if (!modifier && x11KeyCode >= MacKeyCodes::x11Offset)
        modifier = MacKeyCodes::modifierOfEvdev(x11KeyCode - MacKeyCodes::x11Offset);
    if (modifier) {
        const bool wasHeld = heldModifiers_.contains(x11KeyCode);
        if (pressed == wasHeld)
            return;
        if (pressed)
            heldModifiers_[x11KeyCode]
                = modifier->flag == ModifierFlags::capsLock ? ModifierFlags() : modifier->flag;
        else
            heldModifiers_.erase(x11KeyCode);
        // The master keyboard's lock state is not yet updated when the raw press arrives: a press of the
        // lock key toggles it.
        if (modifier->flag == ModifierFlags::capsLock && pressed)
            capsLocked_ = !capsLocked_;
        deliver({ KeyEvent::Kind::flagsChanged, modifier->keyCode, flags() });
        return;
    }
    const auto keyCode = MacKeyCodes::fromX11(x11KeyCode);
    if (!keyCode)
        return;
    deliver({ pressed ? KeyEvent::Kind::keyDown : KeyEvent::Kind::keyUp, *keyCode, flags() });
}

std::uint32_t XInputKeyEventSource::keysymOf(std::uint32_t x11KeyCode) const
{
    const xkb_keysym_t* keysyms = nullptr;
    if (!keymap_ || xkb_keymap_key_get_syms_by_level(keymap_.get(), x11KeyCode, 0, 0, &keysyms) < 1)
        return XKB_KEY_NoSymbol;
    return keysyms[0];
}

ModifierFlags XInputKeyEventSource::flags() const
{
    ModifierFlags flags = capsLocked_ ? ModifierFlags::capsLock : ModifierFlags();
    for (const auto& [code, flag] : heldModifiers_)
        flags |= flag;
    return flags;
}

bool XInputKeyEventSource::capsLocked() const
{
    auto* c = connection_->get();
    XInputReply<xcb_xkb_get_state_reply_t> state(
        xcb_xkb_get_state_reply(c, xcb_xkb_get_state(c, XCB_XKB_ID_USE_CORE_KBD), nullptr));
    return state && (state->lockedMods & XCB_MOD_MASK_LOCK) != 0;
}

void XInputKeyEventSource::deliver(const KeyEvent& event)
{
    if (!handler_)
        return;
    auto handler = handler_;
    handler(event);
}

} // namespace tessary::platform
