#include "Components/FakeCaptureKeyboard.h"

#include "Components/XkbLevelOne.h"

#include <stdexcept>
#include <xkbcommon/xkbcommon.h>

namespace tessary {

FakeCaptureKeyboard::FakeCaptureKeyboard(const std::string& layout)
    : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS))
{
    const xkb_rule_names names { "evdev", "pc105", layout.c_str(), "", "" };
    keymap_ = context_ ? xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
    if (!keymap_) {
        xkb_context_unref(context_);
        throw std::runtime_error("the keymap of layout " + layout + " could not be compiled");
    }
}

FakeCaptureKeyboard::~FakeCaptureKeyboard()
{
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

std::string FakeCaptureKeyboard::levelOneCharacters(std::uint32_t x11KeyCode)
{
    return xkbLevelOneCharacters(keymap_, 0, x11KeyCode);
}

} // namespace tessary
