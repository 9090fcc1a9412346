#pragma once

#include "Platform/Overlay/PointerMonitor.h"

#include <QSocketNotifier>

#include <cstdint>
#include <memory>
#include <string>
#include <xcb/xcb.h>

namespace tessary::platform {

// Follows the pointer through XInput2 raw motion events on the root window of its own connection, which
// arrive whichever client is under the pointer; each batch of events is followed by one handler call, in
// which position() makes one pointer query.
class XInputPointerMonitor final : public PointerMonitor {
public:
    // Connects to `display` (DISPLAY when empty); none when there is no server or it lacks XInput 2.
    static std::unique_ptr<XInputPointerMonitor> open(const std::string& display = {});
    ~XInputPointerMonitor() override;

    XInputPointerMonitor(const XInputPointerMonitor&) = delete;
    XInputPointerMonitor& operator=(const XInputPointerMonitor&) = delete;

    bool start(Handler moved) override;
    void stop() override;
    bool isRunning() const override { return static_cast<bool>(handler_); }
    QPoint position() const override;

private:
    XInputPointerMonitor(xcb_connection_t* connection, xcb_window_t root, std::uint8_t opcode);

    void select(std::uint32_t mask);
    void dispatchPending();

    xcb_connection_t* connection_;
    xcb_window_t root_;
    std::uint8_t opcode_;
    std::unique_ptr<QSocketNotifier> notifier_;
    Handler handler_;
};

} // namespace tessary::platform
