#pragma once

#include <QImage>
#include <QString>

namespace tessary {

// The application's icon in the desktop's icon theme: the brand mark on a card-coloured tile with an ink
// edge, so it reads on light and dark backgrounds alike. Drawn on the mark's 48-unit grid.
namespace AppIconArt {

// The icon as a square image of the given side in pixels.
QImage image(int pixels);
// The same drawing as a scalable SVG document.
QString svg();

} // namespace AppIconArt

} // namespace tessary
