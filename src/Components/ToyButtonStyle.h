#pragma once

#include "App/ToyButtonKind.h"

#include <QColor>
#include <QFont>

namespace tessary {

// The look of the kit's text button: the kind fixes fill and label colour together; the shadow grows under
// the pointer and shrinks, with the plaque sinking, while pressed.
struct ToyButtonStyle {
    ToyButtonKind kind = ToyButtonKind::primary;

    const QColor& fill() const;
    const QColor& labelColor() const;
    static QFont font();
    // Pressed beats hover.
    static double shadowOffset(bool pressed, bool hovering);
    static double displacement(bool pressed) { return pressed ? 1 : 0; }
};

} // namespace tessary
