#pragma once

#include <cstdint>

namespace tessary::platform {

// What the window manager does with the application's own windows: their taskbar entries (the setting that
// shows the application in the taskbar), bringing one to the front, whether one has the keyboard, and ending
// a move that was asked for but not yet taken up.
class WindowActivation {
public:
    virtual ~WindowActivation() = default;
    // Adds or removes the window's taskbar entry; works before and after the window is shown.
    virtual void setShownInTaskbar(std::uint32_t window, bool shown) = 0;
    // Asks the window manager to raise and focus the window.
    virtual void activate(std::uint32_t window) = 0;
    // Whether the display server sends the keyboard's input to the window now, by its own input focus.
    virtual bool holdsKeyboardFocus(std::uint32_t window) = 0;
    // Cancels the window manager's move of the window asked for by a button press, for a release that
    // reached the window: the window manager had not taken the pointer yet, and a move it starts with the
    // button already up would follow the pointer until the next click. The request must have reached the
    // display server before this.
    virtual void cancelMove(std::uint32_t window) = 0;
};

} // namespace tessary::platform
