#include "Pill/PillMotion.h"

#include "Theme/Theme.h"

namespace tessary {

PillMotion::Kind PillMotion::choose(
    PillState state, bool reduceMotion, bool processingStartedLocked, bool polishingSelection)
{
    if (reduceMotion) {
        return Kind::reduced;
    }
    switch (state) {
    case PillState::micro:
        return Kind::popDown;
    case PillState::polish:
        if (polishingSelection) {
            return Kind::pop;
        }
        [[fallthrough]];
    case PillState::stt:
        return processingStartedLocked ? Kind::lockedProcessing : Kind::processing;
    case PillState::paste:
        return Kind::settle;
    case PillState::prompt:
    case PillState::rec:
    case PillState::lock:
    case PillState::cancel:
        break;
    }
    return Kind::pop;
}

Animation PillMotion::animation(Kind kind)
{
    switch (kind) {
    case Kind::reduced:
        return Animation::easeInOut(0.16);
    case Kind::popDown:
        return Theme::popDown();
    case Kind::lockedProcessing:
        return Animation::timingCurve(0.22, 0.7, 0.25, 1.0, 0.2);
    case Kind::processing:
        return Animation::easeInOut(0.34);
    case Kind::settle:
        return Animation::easeOut(0.18);
    case Kind::pop:
        break;
    }
    return Theme::pop();
}

} // namespace tessary
