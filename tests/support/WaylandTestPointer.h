#pragma once

#include "Platform/Wayland/WaylandConnection.h"

#include <QPoint>
#include <QSize>

#include <chrono>
#include <cstdint>
#include <linux/input-event-codes.h>
#include <memory>
#include <stdexcept>
#include <wlr-virtual-pointer-unstable-v1-client-protocol.h>

namespace tessary::testing {

// A mouse of the tests' own on the compositor's seat, which a headless seat lacks: it moves to points on
// the screen and clicks the left button there, and the compositor hands that to the window under it, as it
// does for the user's mouse. Needs a compositor with the wlroots virtual-pointer protocol (WAYLAND_DISPLAY).
class WaylandTestPointer {
public:
    // `screen` is the size of the layout that absolute positions are taken in.
    explicit WaylandTestPointer(QSize screen)
        : connection_(platform::WaylandConnection::open())
        , screen_(screen)
    {
        if (!connection_ || connection_->seat() == nullptr) {
            throw std::runtime_error("no Wayland compositor with a seat to add a pointer to");
        }
        manager_ = connection_->bind<zwlr_virtual_pointer_manager_v1>(
            zwlr_virtual_pointer_manager_v1_interface, 1);
        if (manager_ == nullptr) {
            throw std::runtime_error("the compositor offers no virtual pointer");
        }
        pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager_, connection_->seat());
        connection_->roundtrip();
    }

    ~WaylandTestPointer()
    {
        zwlr_virtual_pointer_v1_destroy(pointer_);
        zwlr_virtual_pointer_manager_v1_destroy(manager_);
        connection_->roundtrip();
    }

    WaylandTestPointer(const WaylandTestPointer&) = delete;
    WaylandTestPointer& operator=(const WaylandTestPointer&) = delete;

    void moveTo(QPoint point)
    {
        zwlr_virtual_pointer_v1_motion_absolute(pointer_, now(), static_cast<std::uint32_t>(point.x()),
            static_cast<std::uint32_t>(point.y()), static_cast<std::uint32_t>(screen_.width()),
            static_cast<std::uint32_t>(screen_.height()));
        zwlr_virtual_pointer_v1_frame(pointer_);
        connection_->roundtrip();
    }

    // Presses and releases the left button where the pointer is.
    void click()
    {
        for (auto state : { WL_POINTER_BUTTON_STATE_PRESSED, WL_POINTER_BUTTON_STATE_RELEASED }) {
            zwlr_virtual_pointer_v1_button(pointer_, now(), BTN_LEFT, state);
            zwlr_virtual_pointer_v1_frame(pointer_);
        }
        connection_->roundtrip();
    }

private:
    // The events' timestamps, in milliseconds as input devices give them.
    static std::uint32_t now()
    {
        return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch())
                                              .count());
    }

    std::unique_ptr<platform::WaylandConnection> connection_;
    QSize screen_;
    zwlr_virtual_pointer_manager_v1* manager_ = nullptr;
    zwlr_virtual_pointer_v1* pointer_ = nullptr;
};

} // namespace tessary::testing
