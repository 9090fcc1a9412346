#pragma once

#include "Platform/Wayland/WaylandConnection.h"

#include <QPoint>
#include <QSize>

#include <memory>

struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;

namespace tessary::testing {

// A mouse of the tests' own on the compositor's seat, which a headless seat lacks: it moves to points on
// the screen and clicks the left button there, and the compositor hands that to the window under it, as it
// does for the user's mouse. Needs a compositor with the wlroots virtual-pointer protocol (WAYLAND_DISPLAY).
class WaylandTestPointer {
public:
    // `screen` is the size of the layout that absolute positions are taken in.
    explicit WaylandTestPointer(QSize screen);
    ~WaylandTestPointer();

    WaylandTestPointer(const WaylandTestPointer&) = delete;
    WaylandTestPointer& operator=(const WaylandTestPointer&) = delete;

    void moveTo(QPoint point);
    // Presses and releases the left button where the pointer is.
    void click();

private:
    std::unique_ptr<platform::WaylandConnection> connection_;
    QSize screen_;
    zwlr_virtual_pointer_manager_v1* manager_ = nullptr;
    zwlr_virtual_pointer_v1* pointer_ = nullptr;
};

} // namespace tessary::testing
