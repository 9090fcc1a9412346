#pragma once

#include "Platform/Input/KeyboardLayoutKeys.h"
#include "Platform/Input/SpareKeycodes.h"
#include "Platform/Input/SyntheticKeySession.h"
#include "Platform/Input/XcbConnection.h"

#include <memory>
#include <string>
#include <vector>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

namespace tessary::platform {

// A synthetic keyboard session over XTest on its own display connection. The keys are found in the layout
// active when the session opens; a symbol the layout lacks is typed by mapping a spare key code to it, and
// every key code so mapped is emptied again when the session ends.
class XTestKeySession final : public SyntheticKeySession {
public:
    // Throws SyntheticInputError (unavailable) without a display, XTest or the keyboard extension.
    explicit XTestKeySession(const std::string& displayName);
    ~XTestKeySession() override;

    void keyDown(const KeyChord& chord) override;
    void keyUp(const KeyChord& chord) override;
    void typeText(std::string_view text) override;

private:
    struct KeymapDeleter {
        void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
    };
    struct StateDeleter {
        void operator()(xkb_state* state) const { xkb_state_unref(state); }
    };

    LayoutKey keyFor(std::uint32_t keysym);
    std::vector<std::uint32_t> modifierKeycodes(const KeyModifiers& modifiers);
    [[noreturn]] void keyUnavailable(const std::string& detail);
    void map(std::uint32_t keycode, std::uint32_t keysym);
    void post(std::uint8_t eventType, std::uint32_t keycode);
    // Waits for the display to handle what was sent; throws when it refused any of it.
    void confirm();

    XcbConnection connection_;
    std::unique_ptr<xkb_keymap, KeymapDeleter> keymap_;
    std::unique_ptr<xkb_state, StateDeleter> state_;
    KeyboardLayoutKeys layout_;
    SpareKeycodes spare_;
    std::vector<xcb_void_cookie_t> pending_;
};

} // namespace tessary::platform
