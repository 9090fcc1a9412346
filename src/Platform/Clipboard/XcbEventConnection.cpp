#include "Platform/Clipboard/XcbEventConnection.h"

#include "Platform/Xcb/XcbScreen.h"

#include <poll.h>

namespace tessary::platform {

std::unique_ptr<XcbEventConnection> XcbEventConnection::open(const std::string& display)
{
    auto screen = connectToXcbScreen(display);
    if (!screen) {
        return nullptr;
    }
    return std::unique_ptr<XcbEventConnection>(
        new XcbEventConnection(screen->connection, screen->screen->root));
}

XcbEventConnection::XcbEventConnection(xcb_connection_t* connection, xcb_window_t root)
    : connection_(connection)
    , root_(root)
{
}

XcbEventConnection::~XcbEventConnection()
{
    xcb_disconnect(connection_);
}

xcb_atom_t XcbEventConnection::atom(const std::string& name)
{
    if (auto found = atoms_.find(name); found != atoms_.end()) {
        return found->second;
    }
    XcbPointer<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_,
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
    if (!reply) {
        return XCB_ATOM_NONE;
    }
    atoms_[name] = reply->atom;
    names_[reply->atom] = name;
    return reply->atom;
}

std::string XcbEventConnection::atomName(xcb_atom_t atom)
{
    if (auto found = names_.find(atom); found != names_.end()) {
        return found->second;
    }
    XcbPointer<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr));
    if (!reply) {
        return {};
    }
    std::string name(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
    names_[atom] = name;
    atoms_[name] = atom;
    return name;
}

void XcbEventConnection::dispatchPending()
{
    while (XcbPointer<xcb_generic_event_t> event { xcb_poll_for_event(connection_) }) {
        if (dispatcher_) {
            dispatcher_(*event);
        }
    }
}

void XcbEventConnection::synchronize()
{
    XcbPointer<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    dispatchPending();
}

XcbPointer<xcb_generic_event_t> XcbEventConnection::waitFor(
    const std::function<bool(const xcb_generic_event_t&)>& wanted, std::chrono::milliseconds timeout)
{
    xcb_flush(connection_);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!hasError()) {
        while (XcbPointer<xcb_generic_event_t> event { xcb_poll_for_event(connection_) }) {
            if (wanted(*event)) {
                return event;
            }
            if (dispatcher_) {
                dispatcher_(*event);
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd readable { descriptor(), POLLIN, 0 };
        ::poll(&readable, 1, static_cast<int>(left.count()) + 1);
    }
    return nullptr;
}

} // namespace tessary::platform
