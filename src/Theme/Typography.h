#pragma once

#include <QFont>
#include <QString>

namespace tessary {

// The kit's two typefaces at fixed pixel sizes: "Inter" for body text, labels and captions, "Bricolage
// Grotesque" for titles, buttons and large numbers.
class Typography {
public:
    enum class Family { inter, bricolage };

    static constexpr int regular = 400;
    static constexpr int bold = 700;
    static constexpr int heavy = 800;

    // Pins the logical DPI to 96, so a point is three quarters of a pixel on every screen. Call before the
    // application object exists.
    static void pinLogicalDpi();
    // Registers the embedded Bricolage Grotesque files; false when one of them could not be loaded (text then
    // falls back to another family). Inter comes from the system's fonts.
    static bool registerBundledFonts();

    static QString familyName(Family family);
    // A font of `px` device-independent pixels, with `tracking` pixels of extra space after every letter.
    static QFont font(Family family, double px, int weight = regular, double tracking = 0);
};

} // namespace tessary
