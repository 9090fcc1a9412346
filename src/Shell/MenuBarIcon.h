#pragma once

#include <QIcon>
#include <QImage>
#include <QRectF>
#include <QSizeF>

namespace tessary {

// The tray artwork, 18 × 18 points drawn at the device pixel ratio: an ink glyph on a light disc, so it
// reads on light and dark panels alike (trays do not recolour pixmaps).
namespace MenuBarIcon {

inline constexpr double side = 18;
inline constexpr double badgeExtent = 10.5;
inline constexpr double badgeRing = 1.5;

QImage plain(double devicePixelRatio);
// The plain icon with the warning badge in its bottom-right corner and a transparent ring around it.
QImage warning(double devicePixelRatio);
// The tray icon with its 1× and 2× pixmaps; needs the GUI application.
QIcon icon(bool badged);
// Where a badge of the given size goes: its longer side 10.5 points, flush with the bottom-right corner.
QRectF badgeRect(QSizeF badgeSize);

} // namespace MenuBarIcon

} // namespace tessary
