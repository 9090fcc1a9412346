#pragma once

#include <QString>

class QPainter;

namespace tessary {

// A whole processing pill for the setup flow's tips pages: the writing or the polishing drawing on a
// 100 × 38 capsule with an ink rim, at one moment.
struct ProcessingPillIllustration {
    enum class Kind { writing, polishing };

    Kind kind = Kind::writing;
    bool reduceMotion = false;
    // Seconds into the drawing; ignored with reduced motion, which shows the still.
    double elapsed = 0;

    QString accessibleName() const;
    // Paints the pill with its top-left corner at the painter's origin.
    void paint(QPainter& painter) const;
};

} // namespace tessary
