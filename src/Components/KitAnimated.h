#pragma once

#include "Theme/FrameTicker.h"

#include <QObject>
#include <QWidget>

namespace tessary {

// Repaints a control on every frame of the ticker while the control is alive: the ticker runs only while
// something moves, so a still control costs nothing.
struct KitAnimated {
    // `repaint` runs on each frame; it is usually the control's decoration refresh or update().
    template <typename Repaint>
    static void repaintOnFrames(FrameTicker& ticker, QWidget* control, Repaint repaint)
    {
        QObject::connect(&ticker, &FrameTicker::frame, control, repaint);
    }
};

} // namespace tessary
