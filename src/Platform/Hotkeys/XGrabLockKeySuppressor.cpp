#include "Platform/Hotkeys/XGrabLockKeySuppressor.h"

#include "Platform/Hotkeys/MacKeyCodes.h"
#include "Platform/Input/SyntheticInputError.h"
#include "Platform/Input/XcbConnection.h"

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <utility>
#include <xcb/xcb.h>

namespace tessary::platform {
namespace {

struct XGrabReplyDeleter {
    void operator()(void* reply) const { std::free(reply); }
};

xcb_window_t rootOf(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// The core modifier mask of a set of flags (the function flag is Right Ctrl, a control key).
std::uint16_t coreMask(ModifierFlags flags)
{
    std::uint16_t mask = 0;
    if (flags.contains(ModifierFlags::shift))
        mask |= XCB_MOD_MASK_SHIFT;
    if (flags.contains(ModifierFlags::capsLock))
        mask |= XCB_MOD_MASK_LOCK;
    if (flags.intersects(ModifierFlags::control | ModifierFlags::function))
        mask |= XCB_MOD_MASK_CONTROL;
    if (flags.contains(ModifierFlags::option))
        mask |= XCB_MOD_MASK_1;
    if (flags.contains(ModifierFlags::command))
        mask |= XCB_MOD_MASK_4;
    return mask;
}

ModifierFlags flagsOfCoreState(std::uint16_t state)
{
    ModifierFlags flags;
    if ((state & XCB_MOD_MASK_SHIFT) != 0)
        flags |= ModifierFlags::shift;
    if ((state & XCB_MOD_MASK_LOCK) != 0)
        flags |= ModifierFlags::capsLock;
    if ((state & XCB_MOD_MASK_CONTROL) != 0)
        flags |= ModifierFlags::control;
    if ((state & XCB_MOD_MASK_1) != 0)
        flags |= ModifierFlags::option;
    if ((state & XCB_MOD_MASK_4) != 0)
        flags |= ModifierFlags::command;
    return flags;
}

} // namespace

XGrabLockKeySuppressor::XGrabLockKeySuppressor(std::string displayName)
    : displayName_(std::move(displayName))
{
}

XGrabLockKeySuppressor::~XGrabLockKeySuppressor()
{
    remove();
}

bool XGrabLockKeySuppressor::install(
    std::uint16_t keyCode, ModifierFlags heldWith, Decide decide, Disabled onDisabled)
{
    remove();
    heldModifiers_ = heldWith;
    const auto x11 = MacKeyCodes::toX11(keyCode);
    if (!x11)
        return false;
    keyCode_ = keyCode;
    x11KeyCode_ = *x11;
    if (!grab()) {
        notifier_.reset();
        connection_.reset();
        return false;
    }
    decide_ = std::move(decide);
    onDisabled_ = std::move(onDisabled);
    installed_ = true;
    enabled_ = true;
    return true;
}

bool XGrabLockKeySuppressor::enable()
{
    if (installed_ && !enabled_) {
        notifier_.reset();
        connection_.reset();
        enabled_ = grab();
    }
    return isEnabled();
}

void XGrabLockKeySuppressor::remove()
{
    if (connection_ && !connection_->isBroken()) {
        ungrab();
        replayUnansweredPresses();
    }
    notifier_.reset();
    connection_.reset();
    grabbedMasks_.clear();
    decide_ = nullptr;
    onDisabled_ = nullptr;
    installed_ = false;
    enabled_ = false;
}

bool XGrabLockKeySuppressor::grab()
{
    try {
        connection_ = std::make_unique<XcbConnection>(displayName_);
    } catch (const SyntheticInputError& error) {
        log_.error("lock key cannot be held back: {}", error.what());
        return false;
    }
    if (!grabWith(XCB_MOD_MASK_ANY)) {
        const auto held = coreMask(heldModifiers_);
        const std::initializer_list<std::uint16_t> lockCombinations { 0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
            XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2 };
        for (const auto locks : lockCombinations) {
            if (!grabWith(static_cast<std::uint16_t>(held | locks))) {
                log_.error("lock key cannot be held back: another client holds a shortcut of the key");
                ungrab();
                return false;
            }
        }
    }
    notifier_ = std::make_unique<SocketWatch>(
        xcb_get_file_descriptor(connection_->get()), [this] { readEvents(); });
    return true;
}

bool XGrabLockKeySuppressor::grabWith(std::uint16_t modifiers)
{
    auto* c = connection_->get();
    std::unique_ptr<xcb_generic_error_t, XGrabReplyDeleter> error(xcb_request_check(c,
        xcb_grab_key_checked(c, 1, rootOf(c), modifiers, static_cast<xcb_keycode_t>(x11KeyCode_),
            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_SYNC)));
    if (error)
        return false;
    grabbedMasks_.push_back(modifiers);
    return true;
}

void XGrabLockKeySuppressor::ungrab()
{
    auto* c = connection_->get();
    for (auto modifiers : grabbedMasks_)
        xcb_ungrab_key(c, static_cast<xcb_keycode_t>(x11KeyCode_), rootOf(c), modifiers);
    grabbedMasks_.clear();
    connection_->sync();
}

void XGrabLockKeySuppressor::replayUnansweredPresses()
{
    auto* c = connection_->get();
    while (std::unique_ptr<xcb_generic_event_t, XGrabReplyDeleter> event { xcb_poll_for_event(c) }) {
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
            const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
            xcb_allow_events(c, XCB_ALLOW_REPLAY_KEYBOARD, key->time);
        }
    }
    connection_->sync();
}

void XGrabLockKeySuppressor::readEvents()
{
    while (connection_) {
        std::unique_ptr<xcb_generic_event_t, XGrabReplyDeleter> event(xcb_poll_for_event(connection_->get()));
        if (!event)
            break;
        const auto type = event->response_type & 0x7f;
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            continue;
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
        auto decision = Decision::pass;
        if (key->detail == x11KeyCode_ && decide_) {
            auto decide = decide_;
            decision = decide({ type == XCB_KEY_PRESS ? KeyEvent::Kind::keyDown : KeyEvent::Kind::keyUp,
                keyCode_, flagsOfCoreState(key->state) });
            if (!connection_)
                return;
        }
        // A grabbed press holds the keyboard frozen until it is let go, one way or the other.
        xcb_allow_events(connection_->get(),
            decision == Decision::swallow ? XCB_ALLOW_ASYNC_KEYBOARD : XCB_ALLOW_REPLAY_KEYBOARD, key->time);
        xcb_flush(connection_->get());
    }
    if (connection_ && connection_->isBroken())
        lose("the display connection broke");
}

void XGrabLockKeySuppressor::lose(const char* reason)
{
    log_.error("lock key is no longer held back: {}", reason);
    notifier_.reset();
    grabbedMasks_.clear();
    const bool wasEnabled = enabled_;
    enabled_ = false;
    if (wasEnabled && onDisabled_) {
        auto onDisabled = onDisabled_;
        onDisabled();
    }
}

} // namespace tessary::platform
