#include "Platform/Workspace/X11WindowActivation.h"

#include "Platform/Xcb/XcbScreen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace tessary::platform {

namespace {

template <typename T> using WindowActivationReply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> WindowActivationReply<T> windowActivationReply(T* reply)
{
    return WindowActivationReply<T>(reply, &std::free);
}

// The requests of EWMH clients say they come from an application (source indication 1).
constexpr std::uint32_t applicationSource = 1;
constexpr std::uint32_t stateRemove = 0;
constexpr std::uint32_t stateAdd = 1;
// _NET_WM_MOVERESIZE_CANCEL, for the left button.
constexpr std::uint32_t moveResizeCancel = 11;
constexpr std::uint32_t leftButton = 1;

} // namespace

X11WindowActivation::X11WindowActivation()
{
    auto screen = connectToXcbScreen();
    if (!screen) {
        return;
    }
    connection_ = screen->connection;
    root_ = screen->screen->root;
}

X11WindowActivation::~X11WindowActivation()
{
    if (connection_ != nullptr) {
        xcb_disconnect(connection_);
    }
}

std::uint32_t X11WindowActivation::atom(const char* name)
{
    auto cookie = xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    auto reply = windowActivationReply(xcb_intern_atom_reply(connection_, cookie, nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

bool X11WindowActivation::isViewable(std::uint32_t window)
{
    auto reply = windowActivationReply(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

void X11WindowActivation::setShownInTaskbar(std::uint32_t window, bool shown)
{
    if (connection_ == nullptr) {
        return;
    }
    auto skipTaskbar = atom("_NET_WM_STATE_SKIP_TASKBAR");
    if (isViewable(window)) {
        sendToRoot(window, atom("_NET_WM_STATE"),
            { shown ? stateRemove : stateAdd, skipTaskbar, 0, applicationSource, 0 });
    } else {
        editStateProperty(window, skipTaskbar, !shown);
    }
    // A round trip, so the property or the request is in force for every other client when this returns.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

void X11WindowActivation::activate(std::uint32_t window)
{
    if (connection_ == nullptr) {
        return;
    }
    sendToRoot(window, atom("_NET_ACTIVE_WINDOW"), { applicationSource, XCB_CURRENT_TIME, 0, 0, 0 });
    xcb_flush(connection_);
}

bool X11WindowActivation::holdsKeyboardFocus(std::uint32_t window)
{
    if (connection_ == nullptr) {
        return false;
    }
    // The server's own answer, not a toolkit's idea of its active window.
    auto focus = windowActivationReply(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    return focus && focus->focus == window;
}

void X11WindowActivation::cancelMove(std::uint32_t window)
{
    if (connection_ == nullptr) {
        return;
    }
    sendToRoot(window, atom("_NET_WM_MOVERESIZE"), { 0, 0, moveResizeCancel, leftButton, applicationSource });
    xcb_flush(connection_);
}

void X11WindowActivation::editStateProperty(std::uint32_t window, std::uint32_t state, bool present)
{
    auto property = atom("_NET_WM_STATE");
    auto reply = windowActivationReply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, property, XCB_ATOM_ATOM, 0, 1024), nullptr));
    std::vector<std::uint32_t> states;
    if (reply && reply->format == 32) {
        auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        states.assign(values, values + xcb_get_property_value_length(reply.get()) / 4);
    }
    states.erase(std::remove(states.begin(), states.end(), state), states.end());
    if (present) {
        states.push_back(state);
    }
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_ATOM, 32,
        static_cast<std::uint32_t>(states.size()), states.data());
}

void X11WindowActivation::sendToRoot(std::uint32_t window, std::uint32_t type, const std::uint32_t (&data)[5])
{
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::copy(std::begin(data), std::end(data), event.data.data32);
    xcb_send_event(connection_, 0, root_,
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&event));
}

} // namespace tessary::platform
