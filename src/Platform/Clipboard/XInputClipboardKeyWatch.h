#pragma once

#include "Platform/Clipboard/ClipboardChord.h"
#include "Platform/Clipboard/ClipboardKeyWatch.h"
#include "Platform/Clipboard/XcbEventConnection.h"

#include <QSocketNotifier>

#include <memory>
#include <set>
#include <string>
#include <vector>
#include <xcb/xinput.h>

namespace tessary::platform {

// Watches the clipboard shortcuts through XInput2 raw key events on the root window of its own connection.
// Modifiers are followed from the raw events of real devices; events of XTest devices (synthetic input,
// ours included) are ignored.
class XInputClipboardKeyWatch final : public ClipboardKeyWatch {
public:
    // Connects to `display` (DISPLAY when empty); none when there is no server or it lacks XInput 2.2.
    static std::unique_ptr<XInputClipboardKeyWatch> open(const std::string& display = {});
    ~XInputClipboardKeyWatch() override;

    bool start(Handler handler) override;
    void stop() override;

private:
    XInputClipboardKeyWatch(std::unique_ptr<XcbEventConnection> connection, std::uint8_t opcode);

    void select(std::uint32_t mask);
    void loadKeymap();
    void findSyntheticDevices();
    void loadPressedKeys();
    void dispatch(const xcb_generic_event_t& event);
    xcb_keysym_t baseKeysym(xcb_keycode_t keycode) const;
    ClipboardChord chordFor(xcb_keycode_t keycode) const;

    std::unique_ptr<XcbEventConnection> connection_;
    std::uint8_t opcode_;
    std::unique_ptr<QSocketNotifier> notifier_;
    Handler handler_;
    std::set<xcb_input_device_id_t> syntheticDevices_;
    // Keys held down on real devices.
    std::set<xcb_keycode_t> pressed_;
    std::vector<xcb_keysym_t> keysyms_;
    int keysymsPerKeycode_ = 0;
    xcb_keycode_t minimumKeycode_ = 0;
};

} // namespace tessary::platform
