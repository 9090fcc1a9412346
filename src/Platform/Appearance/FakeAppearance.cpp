#include "Platform/Appearance/FakeAppearance.h"

namespace tessary::platform {

void FakeAppearance::setReduceMotion(bool reduceMotion)
{
    if (reduceMotion_ == reduceMotion) {
        return;
    }
    reduceMotion_ = reduceMotion;
    Q_EMIT reduceMotionChanged(reduceMotion);
}

} // namespace tessary::platform
