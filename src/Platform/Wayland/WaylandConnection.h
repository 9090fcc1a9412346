#pragma once

#include <QSocketNotifier>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <wayland-client-core.h>
#include <wayland-client-protocol.h>

namespace tessary::platform {

// A client connection of our own to the Wayland compositor, with the globals it announced and its first
// seat. Events are dispatched from the main loop whenever the socket has some. Main thread only.
class WaylandConnection {
public:
    // Connects to `name` (WAYLAND_DISPLAY when empty); none when no compositor answers.
    static std::unique_ptr<WaylandConnection> open(const std::string& name = {});
    ~WaylandConnection();
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    wl_display* display() const { return display_; }
    // The first seat the compositor announced; null when it has none.
    wl_seat* seat() const { return seat_; }

    // Whether the compositor offers the global `interface`.
    bool offers(std::string_view interface) const;
    // Binds the global `interface` at its version or `maximumVersion`, whichever is lower; null when the
    // compositor does not offer it.
    template <typename Proxy> Proxy* bind(const wl_interface& interface, std::uint32_t maximumVersion)
    {
        return static_cast<Proxy*>(bindGlobal(interface, maximumVersion));
    }

    // Sends every request and waits until the compositor has answered all of them; false when the connection
    // failed.
    bool roundtrip();
    // Sends the requests made so far.
    void flush();
    // Dispatches every event already received or readable now, without waiting; stops watching the socket
    // once the connection failed.
    void dispatchPending();
    // Whether the compositor closed the connection or reported a protocol error.
    bool failed() const;

private:
    struct Global {
        std::uint32_t name;
        std::string interface;
        std::uint32_t version;
    };

    explicit WaylandConnection(wl_display* display);

    static void announce(
        void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version);
    static void withdraw(void* data, wl_registry* registry, std::uint32_t name);

    const Global* find(std::string_view interface) const;
    void stopWatching();
    void* bindGlobal(const wl_interface& interface, std::uint32_t maximumVersion);

    wl_display* display_;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    std::vector<Global> globals_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace tessary::platform
