#pragma once

#include <QSize>

#include <functional>
#include <string>

class QPainter;

namespace tessary {

// One picture of the gallery: a name (the PNG's file name without extension), its size in device-independent
// pixels and how to paint it. The canvas is filled with the card colour before `paint` runs.
struct GalleryItem {
    std::string name;
    QSize size;
    std::function<void(QPainter&)> paint;
};

} // namespace tessary
