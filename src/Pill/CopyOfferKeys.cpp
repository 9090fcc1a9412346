#include "Pill/CopyOfferKeys.h"

#include <QKeyEvent>

namespace tessary {

namespace {

bool isLatinLetter(std::uint32_t keysym)
{
    return (keysym >= 'a' && keysym <= 'z') || (keysym >= 'A' && keysym <= 'Z');
}

bool isC(const CopyOfferKeys::Press& press)
{
    if (press.keysym == 'c' || press.keysym == 'C') {
        return true;
    }
    return press.keycode == CopyOfferKeys::physicalCKeycode && !isLatinLetter(press.keysym);
}

} // namespace

CopyOfferKeys::Action CopyOfferKeys::classify(const Press& press)
{
    const bool othersUp = !press.shift && !press.alt && !press.super;
    if (press.control && othersUp && isC(press)) {
        return Action::copy;
    }
    if (!press.control && othersUp && press.keysym == escapeKeysym) {
        return Action::dismiss;
    }
    return Action::pass;
}

CopyOfferKeys::Press CopyOfferKeys::fromEvent(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    return { event.nativeVirtualKey(), event.nativeScanCode(), modifiers.testFlag(Qt::ControlModifier),
        modifiers.testFlag(Qt::ShiftModifier),
        modifiers.testFlag(Qt::AltModifier) || modifiers.testFlag(Qt::GroupSwitchModifier),
        modifiers.testFlag(Qt::MetaModifier) };
}

} // namespace tessary
