#pragma once

#include "Foundation/Clock.h"
#include "Foundation/Logger.h"
#include "Platform/Hotkeys/KeyEventSource.h"
#include "Platform/Hotkeys/SocketWatch.h"
#include "Platform/Input/SyntheticSessionCount.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QSocketNotifier;
struct xkb_keymap;

namespace tessary::platform {

class XcbConnection;

// Observes every key of the display through XInput 2.2 raw press and release events on the root window,
// over a connection of its own, read on the main thread. The modifier flags follow the raw events from the
// keys held when listening starts; caps lock is the keyboard's lock state. Keys pressed through the XTEST
// device are dropped only while one of our synthetic sessions is open and for a short grace after, so our
// own pastes never press a hotkey while other programs' synthetic keys do.
class XInputKeyEventSource final : public KeyEventSource {
public:
    // How long after our last synthetic session the XTEST device's keys are still taken as ours.
    static constexpr auto syntheticGrace = std::chrono::milliseconds(200);

    // `ownSessions` counts our synthetic sessions; `syntheticDevice` is the XInput device they post through.
    XInputKeyEventSource(std::string displayName, const SyntheticSessionCount& ownSessions,
        std::optional<int> syntheticDevice);
    ~XInputKeyEventSource() override;

    // Connects and starts delivering; logs an error and delivers nothing when the display has no XInput 2.2.
    void startListening(Handler handler) override;
    void stopListening() override;

private:
    struct KeymapDeleter {
        void operator()(xkb_keymap* keymap) const;
    };

    bool connect();
    void loadKeymap();
    void readHeldKeys();
    void readEvents();
    void handleRawKey(std::uint32_t x11KeyCode, bool pressed, int sourceDevice);
    std::uint32_t keysymOf(std::uint32_t x11KeyCode) const;
    ModifierFlags flags() const;
    bool capsLocked() const;
    void deliver(const KeyEvent& event);

    std::string displayName_;
    const SyntheticSessionCount& ownSessions_;
    std::optional<int> syntheticDevice_;
    Logger log_ { "wordmere", "dictation" };
    Handler handler_;
    std::unique_ptr<XcbConnection> connection_;
    std::unique_ptr<SocketWatch> notifier_;
    std::unique_ptr<xkb_keymap, KeymapDeleter> keymap_;
    std::uint8_t xinputOpcode_ = 0;
    std::uint8_t xkbEventBase_ = 0;
    // Held modifier keys by X11 key code, with the flag each holds down.
    std::map<std::uint32_t, ModifierFlags> heldModifiers_;
    bool capsLocked_ = false;
};

} // namespace tessary::platform
