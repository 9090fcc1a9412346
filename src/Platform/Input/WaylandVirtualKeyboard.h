#pragma once

#include "Foundation/Clock.h"
#include "Platform/Input/SyntheticKeyboard.h"
#include "Platform/Wayland/WaylandConnection.h"

#include <memory>
#include <optional>
#include <string>

struct zwp_virtual_keyboard_manager_v1;

namespace tessary::platform {

// Synthetic keys through the Wayland compositor's virtual-keyboard protocol (wlroots compositors), over a
// connection of our own; every session is a virtual keyboard of its own.
class WaylandVirtualKeyboard final : public SyntheticKeyboard {
public:
    // None when no compositor answers or it offers no virtual keyboard or no seat.
    static std::unique_ptr<WaylandVirtualKeyboard> open(
        const std::string& display = {}, const Clock& clock = SteadyClock::shared());
    ~WaylandVirtualKeyboard() override;

    bool isAvailable() override;
    std::unique_ptr<SyntheticKeySession> openSession() override;
    // The compositor names no device for the virtual keyboard's keys.
    std::optional<int> eventSourceDevice() override { return std::nullopt; }

private:
    WaylandVirtualKeyboard(std::unique_ptr<WaylandConnection> connection,
        zwp_virtual_keyboard_manager_v1* manager, const Clock& clock);

    std::unique_ptr<WaylandConnection> connection_;
    zwp_virtual_keyboard_manager_v1* manager_;
    const Clock& clock_;
};

} // namespace tessary::platform
