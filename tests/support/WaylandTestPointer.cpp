#include "support/WaylandTestPointer.h"

#include <chrono>
#include <cstdint>
#include <linux/input-event-codes.h>
#include <stdexcept>
#include <wlr-virtual-pointer-unstable-v1-client-protocol.h>

namespace tessary::testing {

namespace {

// The events' timestamps, in milliseconds as input devices give them.
std::uint32_t now()
{
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

} // namespace

WaylandTestPointer::WaylandTestPointer(QSize screen)
    : connection_(platform::WaylandConnection::open())
    , screen_(screen)
{
    if (!connection_ || connection_->seat() == nullptr) {
        throw std::runtime_error("no Wayland compositor with a seat to add a pointer to");
    }
    manager_
        = connection_->bind<zwlr_virtual_pointer_manager_v1>(zwlr_virtual_pointer_manager_v1_interface, 1);
    if (manager_ == nullptr) {
        throw std::runtime_error("the compositor offers no virtual pointer");
    }
    pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager_, connection_->seat());
    connection_->roundtrip();
}

WaylandTestPointer::~WaylandTestPointer()
{
    zwlr_virtual_pointer_v1_destroy(pointer_);
    zwlr_virtual_pointer_manager_v1_destroy(manager_);
    connection_->roundtrip();
}

void WaylandTestPointer::moveTo(QPoint point)
{
    zwlr_virtual_pointer_v1_motion_absolute(pointer_, now(), static_cast<std::uint32_t>(point.x()),
        static_cast<std::uint32_t>(point.y()), static_cast<std::uint32_t>(screen_.width()),
        static_cast<std::uint32_t>(screen_.height()));
    zwlr_virtual_pointer_v1_frame(pointer_);
    connection_->roundtrip();
}

void WaylandTestPointer::click()
{
    for (auto state : { WL_POINTER_BUTTON_STATE_PRESSED, WL_POINTER_BUTTON_STATE_RELEASED }) {
        zwlr_virtual_pointer_v1_button(pointer_, now(), BTN_LEFT, state);
        zwlr_virtual_pointer_v1_frame(pointer_);
    }
    connection_->roundtrip();
}

} // namespace tessary::testing
