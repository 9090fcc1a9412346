#include "Onboarding/LaunchTipKeycap.h"

#include "Theme/Theme.h"

namespace tessary {

LaunchTipKeycap LaunchTipKeycap::key(
    const QString& text, bool pressed, std::optional<double> width, bool reduceMotion)
{
    if (!width && text.size() >= wideFrom) {
        width = wideWidth;
    }
    return { text, pressed, width, reduceMotion };
}

FnKeycap::Look LaunchTipKeycap::look() const
{
    return { size, pressed ? Theme::yellow() : Theme::alt(), pressed ? 0.0 : 4.0, text, width, std::nullopt };
}

} // namespace tessary
