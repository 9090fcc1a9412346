#pragma once

#include <QIcon>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace tessary {

// The tray artwork, 18 × 18 points drawn at the device pixel ratio: an ink glyph on a light disc with an ink
// edge, so it reads on light and dark panels alike (trays do not recolour pixmaps). The icon theme also gets
// the glyph alone as a symbolic icon, which panels colour to match themselves.
namespace MenuBarIcon {

inline constexpr double side = 18;
inline constexpr double badgeExtent = 10.5;
inline constexpr double badgeRing = 1.5;

QImage plain(double devicePixelRatio);
// The plain icon with the warning badge in its bottom-right corner and a transparent ring around it.
QImage warning(double devicePixelRatio);
// The sides in pixels of the pixmaps a tray item carries: the sizes panels draw at.
inline constexpr int pixmapSides[] = { 16, 22, 24, 32, 48 };
// The symbolic icon's name in the icon theme.
inline constexpr const char* symbolicName = "app.wordmere.Wordmere-tray-symbolic";
// Where the icon theme keeps it, below a data folder ($XDG_DATA_DIRS).
inline constexpr const char* symbolicFile
    = "icons/hicolor/symbolic/apps/app.wordmere.Wordmere-tray-symbolic.svg";

// The tray icon with a pixmap of each side; the plain one is also named by the symbolic icon when a data
// folder holds it. Needs the GUI application.
QIcon icon(bool badged);
// The glyph alone as a symbolic SVG document (one colour, recoloured by the desktop).
QString symbolicSvg();
// Where a badge of the given size goes: its longer side 10.5 points, flush with the bottom-right corner.
QRectF badgeRect(QSizeF badgeSize);

} // namespace MenuBarIcon

} // namespace tessary
