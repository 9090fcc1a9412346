#include "Platform/GlobalKeys/EvdevKeyDecoder.h"

#include "Platform/Hotkeys/MacKeyCodes.h"

#include <linux/input-event-codes.h>
#include <memory>
#include <utility>
#include <xkbcommon/xkbcommon.h>

namespace tessary::platform {

EvdevKeyDecoder::EvdevKeyDecoder(Keysyms keysyms)
    : keysyms_(std::move(keysyms))
{
}

EvdevKeyDecoder::Keysyms EvdevKeyDecoder::defaultLayout()
{
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
        xkb_context_new(XKB_CONTEXT_NO_FLAGS), &xkb_context_unref);
    std::shared_ptr<xkb_keymap> keymap(
        context ? xkb_keymap_new_from_names(context.get(), nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr,
        [](xkb_keymap* map) { xkb_keymap_unref(map); });
    return [keymap](std::uint32_t evdevCode) -> std::uint32_t {
        const xkb_keysym_t* keysyms = nullptr;
        if (!keymap
            || xkb_keymap_key_get_syms_by_level(
                   keymap.get(), evdevCode + MacKeyCodes::x11Offset, 0, 0, &keysyms)
                < 1)
            return XKB_KEY_NoSymbol;
        return keysyms[0];
    };
}

std::optional<KeyEvent> EvdevKeyDecoder::decode(const Record& record)
{
    if (record.type != EV_KEY || record.value < 0 || record.value > 2)
        return std::nullopt;
    const bool pressed = record.value != 0;
    auto modifier = MacKeyCodes::modifierOf(keysyms_(record.code));
    if (!modifier)
        modifier = MacKeyCodes::modifierOfEvdev(record.code);
    if (modifier)
        return decodeModifier(record.code, pressed, modifier->keyCode, modifier->flag);
    const auto keyCode = MacKeyCodes::fromEvdev(record.code);
    if (!keyCode)
        return std::nullopt;
    return KeyEvent { pressed ? KeyEvent::Kind::keyDown : KeyEvent::Kind::keyUp, *keyCode, flags() };
}

void EvdevKeyDecoder::reset()
{
    heldModifiers_.clear();
    capsLocked_ = false;
}

std::optional<KeyEvent> EvdevKeyDecoder::decodeModifier(
    std::uint32_t code, bool pressed, std::uint16_t keyCode, ModifierFlags flag)
{
    if (pressed == heldModifiers_.contains(code))
        return std::nullopt;
    if (!pressed) {
        heldModifiers_.erase(code);
    } else if (flag == ModifierFlags::capsLock) {
        heldModifiers_[code] = ModifierFlags();
        capsLocked_ = !capsLocked_;
    } else {
        heldModifiers_[code] = flag;
    }
    return KeyEvent { KeyEvent::Kind::flagsChanged, keyCode, flags() };
}

ModifierFlags EvdevKeyDecoder::flags() const
{
    ModifierFlags flags = capsLocked_ ? ModifierFlags::capsLock : ModifierFlags();
    for (const auto& [code, flag] : heldModifiers_)
        flags |= flag;
    return flags;
}

} // namespace tessary::platform
