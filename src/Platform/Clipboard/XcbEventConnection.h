#pragma once

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <xcb/xcb.h>

namespace tessary::platform {

struct XcbFree {
    void operator()(void* pointer) const { std::free(pointer); }
};
// A reply or event allocated by xcb.
template <typename T> using XcbPointer = std::unique_ptr<T, XcbFree>;

// One connection to the X server with the few services the clipboard layers share: atoms by name, a
// round trip, and waiting a bounded time for one event while every other event goes to a dispatcher.
class XcbEventConnection {
public:
    using Dispatcher = std::function<void(const xcb_generic_event_t&)>;

    // Connects to `display` (DISPLAY when empty); none when the server cannot be reached.
    static std::unique_ptr<XcbEventConnection> open(const std::string& display);
    ~XcbEventConnection();
    XcbEventConnection(const XcbEventConnection&) = delete;
    XcbEventConnection& operator=(const XcbEventConnection&) = delete;

    xcb_connection_t* get() const { return connection_; }
    xcb_window_t root() const { return root_; }
    int descriptor() const { return xcb_get_file_descriptor(connection_); }
    bool hasError() const { return xcb_connection_has_error(connection_) != 0; }

    void setDispatcher(Dispatcher dispatcher) { dispatcher_ = std::move(dispatcher); }

    xcb_atom_t atom(const std::string& name);
    std::string atomName(xcb_atom_t atom);

    // Hands every event already received to the dispatcher.
    void dispatchPending();
    // A round trip: afterwards every event the server sent before it has been dispatched.
    void synchronize();
    // Waits up to `timeout` for an event that `wanted` accepts and returns it; other events are dispatched.
    XcbPointer<xcb_generic_event_t> waitFor(
        const std::function<bool(const xcb_generic_event_t&)>& wanted, std::chrono::milliseconds timeout);

private:
    XcbEventConnection(xcb_connection_t* connection, xcb_window_t root);

    xcb_connection_t* connection_;
    xcb_window_t root_;
    Dispatcher dispatcher_;
    std::unordered_map<std::string, xcb_atom_t> atoms_;
    std::unordered_map<xcb_atom_t, std::string> names_;
};

// The event code of an event, without the bit that marks events sent by clients.
inline std::uint8_t eventCode(const xcb_generic_event_t& event)
{
    return event.response_type & 0x7f;
}

} // namespace tessary::platform
