#include "Pages/ExportMenu.h"

#include "App/RawValueEnum.h"
#include "Components/KitPaint.h"
#include "Pages/ExportMenuItem.h"
#include "Theme/HardShadow.h"
#include "Theme/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace tessary {

ExportMenu::ExportMenu(std::function<void(TranscriptExportFormat)> onPick,
    std::vector<TranscriptExportFormat> options, QWidget* parent)
    : KitContainer(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(3);
    for (TranscriptExportFormat format : options) {
        auto raw = rawValue(format);
        auto* item = new ExportMenuItem(QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())),
            true, [onPick, format] { onPick(format); });
        layout->addWidget(item);
        items_.push_back(item);
    }
}

ExportMenuItem* ExportMenu::item(const QString& label) const
{
    for (ExportMenuItem* item : items_) {
        if (item->label() == label) {
            return item;
        }
    }
    return nullptr;
}

void ExportMenu::paintBackground(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    KitPaint::plaque(painter, QRectF(rect()), radius, Theme::card(), Theme::ink(), 2);
}

void ExportMenu::paintDecoration(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    HardShadow::uniform(shadowOffset, Theme::ink(), radius).paint(painter, QRectF(rect()));
}

QRectF ExportMenu::decorationRect() const
{
    return QRectF(rect()).adjusted(0, 0, shadowOffset, shadowOffset);
}

} // namespace tessary
