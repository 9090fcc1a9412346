#pragma once

#include "Gallery/GalleryItem.h"

#include <QImage>
#include <QString>

#include <vector>

namespace tessary {

// The registered pictures of the interface, rendered offscreen so a person can look at every part of it.
class Gallery {
public:
    // A gallery with every area's items.
    static Gallery withAllItems();

    void add(GalleryItem item);
    const std::vector<GalleryItem>& items() const { return items_; }

    static QImage render(const GalleryItem& item);
    // Writes every item to folder/<name>.png; returns the names that could not be written.
    std::vector<std::string> renderAll(const QString& folder) const;

private:
    std::vector<GalleryItem> items_;
};

} // namespace tessary
