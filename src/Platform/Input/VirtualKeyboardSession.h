#pragma once

#include "Foundation/Clock.h"
#include "Platform/Input/SyntheticKeySession.h"
#include "Platform/Input/VirtualKeymap.h"
#include "Platform/Wayland/WaylandConnection.h"

#include <cstdint>
#include <vector>

struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

namespace tessary::platform {

// A synthetic keyboard session as a virtual keyboard of the Wayland compositor (wlroots' virtual-keyboard
// protocol): the compositor hands its keys to the focused window, native or X11. The keyboard's keymap holds
// just the keys the session types, and is uploaded again whenever a new one is needed; modifiers are sent as
// the keyboard's modifier state.
class VirtualKeyboardSession final : public SyntheticKeySession {
public:
    // Throws SyntheticInputError (eventRejected) when the compositor refuses the keyboard.
    VirtualKeyboardSession(
        WaylandConnection& connection, zwp_virtual_keyboard_manager_v1* manager, const Clock& clock);
    ~VirtualKeyboardSession() override;
    VirtualKeyboardSession(const VirtualKeyboardSession&) = delete;
    VirtualKeyboardSession& operator=(const VirtualKeyboardSession&) = delete;

    void keyDown(const KeyChord& chord) override;
    void keyUp(const KeyChord& chord) override;
    void typeText(std::string_view text) override;

private:
    // The key for `keysym`, with the keymap uploaded when it had to grow; starts a fresh keymap when full.
    std::uint32_t keyFor(std::uint32_t keysym);
    void uploadKeymap();
    void sendKey(std::uint32_t key, bool pressed);
    void sendModifiers(std::uint32_t depressed);
    std::uint32_t modifierMask(const KeyModifiers& modifiers) const;
    // Waits for the compositor to handle what was sent; throws when it failed.
    void confirm();

    WaylandConnection& connection_;
    const Clock& clock_;
    zwp_virtual_keyboard_v1* keyboard_;
    VirtualKeymap keymap_;
    // The keys pressed and not yet released, which must stay in the keymap until they are.
    std::vector<std::uint32_t> held_;
};

} // namespace tessary::platform
