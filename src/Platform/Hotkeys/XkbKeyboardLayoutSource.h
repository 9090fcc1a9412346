#pragma once

#include "Foundation/Logger.h"
#include "Platform/Hotkeys/KeyboardLayoutSource.h"
#include "Platform/Hotkeys/SocketWatch.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <xkbcommon/xkbcommon.h>

namespace tessary::platform {

class XcbConnection;

// The layout of the display's core keyboard through libxkbcommon-x11: its character map is that of the
// locked group, and a new keyboard, a new key mapping or a change of the locked group is a change of layout.
class XkbKeyboardLayoutSource final : public KeyboardLayoutSource {
public:
    // The display to read (empty: $DISPLAY).
    explicit XkbKeyboardLayoutSource(std::string displayName = {});
    ~XkbKeyboardLayoutSource() override;

    // Reads the keymap over a connection of its own, so any thread may ask.
    std::optional<CharacterMap> currentCharacterMap() override;
    // Watches the display from the main thread while a handler is set; a burst of changes calls it once.
    void setChangeHandler(std::function<void()> handler) override;

    // The characters that level 1 of `group` types, through the key code table; none without a keymap.
    // A dead key types nothing.
    static std::optional<CharacterMap> characterMapOf(xkb_keymap* keymap, xkb_layout_index_t group);

private:
    void watch();
    void unwatch();
    void readChanges();

    std::string displayName_;
    Logger log_ { "wordmere", "dictation" };
    std::function<void()> handler_;
    std::unique_ptr<XcbConnection> watchConnection_;
    std::unique_ptr<SocketWatch> notifier_;
    std::uint8_t xkbEventBase_ = 0;
};

} // namespace tessary::platform
