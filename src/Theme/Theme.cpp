#include "Theme/Theme.h"

namespace tessary {

const QColor& Theme::bg()
{
    static const QColor color(233, 237, 251);
    return color;
}

const QColor& Theme::card()
{
    static const QColor color(251, 252, 255);
    return color;
}

const QColor& Theme::alt()
{
    static const QColor color(242, 245, 254);
    return color;
}

const QColor& Theme::ink()
{
    static const QColor color(29, 26, 20);
    return color;
}

const QColor& Theme::muted()
{
    static const QColor color(141, 133, 116);
    return color;
}

const QColor& Theme::accent()
{
    static const QColor color(59, 91, 246);
    return color;
}

const QColor& Theme::yellow()
{
    static const QColor color(255, 212, 59);
    return color;
}

const QColor& Theme::line()
{
    static const QColor color(220, 227, 246);
    return color;
}

const QColor& Theme::ok()
{
    static const QColor color(30, 158, 90);
    return color;
}

const QColor& Theme::bad()
{
    static const QColor color(214, 69, 58);
    return color;
}

const QColor& Theme::onAccent()
{
    static const QColor color(255, 253, 246);
    return color;
}

const QColor& Theme::groupLabel()
{
    static const QColor color(96, 110, 188);
    return color;
}

const QColor& Theme::dim()
{
    static const QColor color = [] {
        QColor dimmed = ink();
        dimmed.setAlphaF(0.38f);
        return dimmed;
    }();
    return color;
}

const QColor& Theme::dropHover()
{
    static const QColor color(224, 232, 253);
    return color;
}

const QColor& Theme::chipTint()
{
    static const QColor color(217, 226, 252);
    return color;
}

const QColor& Theme::stickyNote()
{
    static const QColor color(255, 248, 209);
    return color;
}

const QColor& Theme::stickyBar()
{
    static const QColor color(249, 236, 168);
    return color;
}

const Animation& Theme::hover()
{
    static const Animation animation = Animation::timingCurve(0.2, 0, 0, 1, 0.16);
    return animation;
}

const Animation& Theme::press()
{
    static const Animation animation = Animation::spring(0.18, 0.62);
    return animation;
}

const Animation& Theme::pop()
{
    static const Animation animation = Animation::spring(0.3, 0.72);
    return animation;
}

const Animation& Theme::popDown()
{
    static const Animation animation = Animation::spring(0.24, 1.0);
    return animation;
}

} // namespace tessary
