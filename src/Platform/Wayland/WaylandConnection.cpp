#include "Platform/Wayland/WaylandConnection.h"

#include "Foundation/Logger.h"

#include <algorithm>
#include <poll.h>

namespace tessary::platform {

std::unique_ptr<WaylandConnection> WaylandConnection::open(const std::string& name)
{
    wl_display* display = wl_display_connect(name.empty() ? nullptr : name.c_str());
    if (display == nullptr) {
        return nullptr;
    }
    std::unique_ptr<WaylandConnection> connection(new WaylandConnection(display));
    if (!connection->roundtrip()) {
        Logger("wordmere", "wayland").error("wayland: the compositor did not list its globals");
        return nullptr;
    }
    if (const Global* seat = connection->find(wl_seat_interface.name)) {
        connection->seat_ = static_cast<wl_seat*>(
            wl_registry_bind(connection->registry_, seat->name, &wl_seat_interface, 1));
    }
    connection->notifier_
        = std::make_unique<QSocketNotifier>(wl_display_get_fd(display), QSocketNotifier::Read);
    QObject::connect(connection->notifier_.get(), &QSocketNotifier::activated,
        [raw = connection.get()] { raw->dispatchPending(); });
    connection->flush();
    return connection;
}

WaylandConnection::WaylandConnection(wl_display* display)
    : display_(display)
    , registry_(wl_display_get_registry(display))
{
    static const wl_registry_listener listener { .global = &announce, .global_remove = &withdraw };
    wl_registry_add_listener(registry_, &listener, this);
}

WaylandConnection::~WaylandConnection()
{
    notifier_.reset();
    if (seat_ != nullptr) {
        wl_seat_destroy(seat_);
    }
    wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
}

void WaylandConnection::announce(
    void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t version)
{
    static_cast<WaylandConnection*>(data)->globals_.push_back({ name, interface, version });
}

void WaylandConnection::withdraw(void* data, wl_registry*, std::uint32_t name)
{
    auto& globals = static_cast<WaylandConnection*>(data)->globals_;
    std::erase_if(globals, [name](const Global& global) { return global.name == name; });
}

const WaylandConnection::Global* WaylandConnection::find(std::string_view interface) const
{
    auto found = std::find_if(globals_.begin(), globals_.end(),
        [&](const Global& global) { return global.interface == interface; });
    return found == globals_.end() ? nullptr : &*found;
}

bool WaylandConnection::offers(std::string_view interface) const
{
    return find(interface) != nullptr;
}

void* WaylandConnection::bindGlobal(const wl_interface& interface, std::uint32_t maximumVersion)
{
    const Global* global = find(interface.name);
    if (global == nullptr) {
        return nullptr;
    }
    return wl_registry_bind(registry_, global->name, &interface, std::min(global->version, maximumVersion));
}

bool WaylandConnection::roundtrip()
{
    return wl_display_roundtrip(display_) >= 0;
}

void WaylandConnection::flush()
{
    wl_display_flush(display_);
}

void WaylandConnection::dispatchPending()
{
    if (failed()) {
        return;
    }
    while (wl_display_prepare_read(display_) != 0) {
        if (wl_display_dispatch_pending(display_) < 0) {
            stopWatching();
            return;
        }
    }
    wl_display_flush(display_);
    pollfd readable { wl_display_get_fd(display_), POLLIN, 0 };
    if (poll(&readable, 1, 0) > 0) {
        wl_display_read_events(display_);
    } else {
        wl_display_cancel_read(display_);
    }
    wl_display_dispatch_pending(display_);
    if (failed()) {
        stopWatching();
    }
}

void WaylandConnection::stopWatching()
{
    // A closed socket stays readable: watching it would wake the main loop for nothing, forever.
    if (notifier_ && notifier_->isEnabled()) {
        notifier_->setEnabled(false);
        Logger("wordmere", "wayland").error("wayland: the connection to the compositor failed");
    }
}

bool WaylandConnection::failed() const
{
    return wl_display_get_error(display_) != 0;
}

} // namespace tessary::platform
