#pragma once

#include "Components/CaptureKeyboard.h"
#include "Foundation/Logger.h"

#include <cstdint>
#include <string>

struct xcb_connection_t;
struct xkb_context;
struct xkb_keymap;

namespace tessary {

// The display's core keyboard through libxkbcommon-x11, over a connection of its own: the keymap is read
// when a capture starts, the selected group and Caps Lock's lock at each question, so they are the
// server's state after the key event being handled. Without a display or XKB it types nothing and Caps
// Lock reads as off.
class XkbCaptureKeyboard final : public CaptureKeyboard {
public:
    // The display to read (empty: $DISPLAY).
    explicit XkbCaptureKeyboard(const std::string& displayName = {});
    ~XkbCaptureKeyboard() override;
    XkbCaptureKeyboard(const XkbCaptureKeyboard&) = delete;
    XkbCaptureKeyboard& operator=(const XkbCaptureKeyboard&) = delete;

    void refresh() override;
    std::string levelOneCharacters(std::uint32_t x11KeyCode) override;
    bool capsLockOn() override;

private:
    bool connected() const;

    xcb_connection_t* connection_ = nullptr;
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    std::int32_t device_ = -1;
    Logger log_ { "wordmere", "settings" };
};

} // namespace tessary
