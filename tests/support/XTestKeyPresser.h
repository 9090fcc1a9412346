#pragma once

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace tessary::testing {

// Presses keys on the test display through XTEST, on a connection of its own, as a remote desktop or an
// automation tool would. Key codes are X11 key codes (evdev code + 8).
class XTestKeyPresser {
public:
    // X11 key codes of the keys the tests press.
    static constexpr std::uint8_t leftControl = 37;
    static constexpr std::uint8_t rightControl = 105;
    static constexpr std::uint8_t leftAlt = 64;
    static constexpr std::uint8_t space = 65;
    static constexpr std::uint8_t keyA = 38;
    static constexpr std::uint8_t keyQ = 24;
    static constexpr std::uint8_t keyV = 55;

    // The display to press on (empty: $DISPLAY).
    explicit XTestKeyPresser(const std::string& displayName = {})
        : connection_(xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), nullptr))
    {
        if (xcb_connection_has_error(connection_) != 0) {
            xcb_disconnect(connection_);
            throw std::runtime_error("the key presser cannot connect to the display");
        }
    }

    ~XTestKeyPresser() { xcb_disconnect(connection_); }

    XTestKeyPresser(const XTestKeyPresser&) = delete;
    XTestKeyPresser& operator=(const XTestKeyPresser&) = delete;

    // Each returns once the display has handled the event.
    void press(std::uint8_t keyCode) { post(XCB_KEY_PRESS, keyCode); }
    void release(std::uint8_t keyCode) { post(XCB_KEY_RELEASE, keyCode); }
    void tap(std::uint8_t keyCode)
    {
        press(keyCode);
        release(keyCode);
    }

private:
    void post(std::uint8_t type, std::uint8_t keyCode)
    {
        xcb_test_fake_input(connection_, type, keyCode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    xcb_connection_t* connection_;
};

} // namespace tessary::testing
