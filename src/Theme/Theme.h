#pragma once

#include "Theme/Animation.h"

#include <QColor>
#include <QSizeF>

namespace tessary {

// The application's one look: a fixed light palette, four shared animations, the spacing scale, the main
// window's sizes and the layout constants of the shared controls. Sizes are device-independent pixels.
struct Theme {
    // Palette: opaque sRGB colours, except `dim`. The same whatever the desktop's appearance.
    static const QColor& bg();
    static const QColor& card();
    static const QColor& alt();
    static const QColor& ink();
    static const QColor& muted();
    static const QColor& accent();
    static const QColor& yellow();
    static const QColor& line();
    static const QColor& ok();
    static const QColor& bad();
    static const QColor& onAccent();
    static const QColor& groupLabel();
    // `ink` at opacity 0.38: the backdrop behind the confirmation dialog.
    static const QColor& dim();
    static const QColor& dropHover();
    static const QColor& chipTint();
    static const QColor& stickyNote();
    static const QColor& stickyBar();

    // Hover fills and borders.
    static const Animation& hover();
    // The pressed state of buttons.
    static const Animation& press();
    // Appearances and changes of size.
    static const Animation& pop();
    // The pill's motion back to its rest dot; never overshoots.
    static const Animation& popDown();

    static constexpr double s4 = 4;
    static constexpr double s8 = 8;
    static constexpr double s12 = 12;
    static constexpr double s16 = 16;
    static constexpr double s20 = 20;
    static constexpr double s24 = 24;
    static constexpr double s32 = 32;

    static constexpr QSizeF windowDefault { 1060, 720 };
    static constexpr QSizeF windowMin { 980, 700 };
    static constexpr double sidebarWidth = 208;
    static constexpr double sidebarCollapsedWidth = 78;

    struct Metrics;
};

} // namespace tessary
