#include "Gallery/Gallery.h"

#include "Gallery/AdvancedGallery.h"
#include "Gallery/ComponentsGallery.h"
#include "Gallery/DictationGallery.h"
#include "Gallery/HistoryRowGallery.h"
#include "Gallery/LibraryPagesGallery.h"
#include "Gallery/MainWindowGallery.h"
#include "Gallery/MakerGallery.h"
#include "Gallery/ModelsGallery.h"
#include "Gallery/OnboardingGallery.h"
#include "Gallery/OnboardingPagesGallery.h"
#include "Gallery/PillGallery.h"
#include "Gallery/StyleGallery.h"
#include "Gallery/ThemeGallery.h"
#include "Gallery/TipsGallery.h"
#include "Gallery/TranscribeGallery.h"
#include "Gallery/TrayGallery.h"
#include "Theme/Theme.h"

#include <QDir>
#include <QPainter>

namespace tessary {

Gallery Gallery::withAllItems()
{
    Gallery gallery;
    ThemeGallery::addItems(gallery);
    ComponentsGallery::addItems(gallery);
    HistoryRowGallery::addItems(gallery);
    PillGallery::addItems(gallery);
    MainWindowGallery::addItems(gallery);
    TranscribeGallery::addItems(gallery);
    StyleGallery::addItems(gallery);
    ModelsGallery::addItems(gallery);
    LibraryPagesGallery::addItems(gallery);
    DictationGallery::addItems(gallery);
    AdvancedGallery::addItems(gallery);
    OnboardingGallery::addItems(gallery);
    OnboardingPagesGallery::addItems(gallery);
    MakerGallery::addItems(gallery);
    TipsGallery::addItems(gallery);
    TrayGallery::addItems(gallery);
    return gallery;
}

void Gallery::add(GalleryItem item)
{
    items_.push_back(std::move(item));
}

QImage Gallery::render(const GalleryItem& item)
{
    QImage image(item.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Theme::card());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    item.paint(painter);
    return image;
}

std::vector<std::string> Gallery::renderAll(const QString& folder) const
{
    std::vector<std::string> failed;
    QDir dir(folder);
    for (const GalleryItem& item : items_) {
        QString file = dir.filePath(QString::fromStdString(item.name) + ".png");
        if (!render(item).save(file, "PNG")) {
            failed.push_back(item.name);
        }
    }
    return failed;
}

} // namespace tessary
