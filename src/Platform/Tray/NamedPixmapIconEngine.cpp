#include "Platform/Tray/NamedPixmapIconEngine.h"

#include <QPainter>

#include <utility>

namespace tessary::platform {

NamedPixmapIconEngine::NamedPixmapIconEngine(QString name, std::vector<QPixmap> pixmaps)
    : name_(std::move(name))
    , pixmaps_(std::move(pixmaps))
{
}

void NamedPixmapIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    const QPixmap drawn = pixmap(rect.size(), mode, state);
    if (!drawn.isNull()) {
        painter->drawPixmap(rect, drawn);
    }
}

QPixmap NamedPixmapIconEngine::pixmap(const QSize& size, QIcon::Mode, QIcon::State)
{
    const QPixmap* chosen = closest(size);
    if (chosen == nullptr) {
        return {};
    }
    if (chosen->size() == size) {
        return *chosen;
    }
    return chosen->scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QList<QSize> NamedPixmapIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    QList<QSize> sizes;
    for (const QPixmap& each : pixmaps_) {
        sizes.append(each.size());
    }
    return sizes;
}

QString NamedPixmapIconEngine::iconName()
{
    return name_;
}

QString NamedPixmapIconEngine::key() const
{
    return QStringLiteral("NamedPixmapIconEngine");
}

QIconEngine* NamedPixmapIconEngine::clone() const
{
    return new NamedPixmapIconEngine(name_, pixmaps_);
}

const QPixmap* NamedPixmapIconEngine::closest(const QSize& size) const
{
    const QPixmap* larger = nullptr;
    const QPixmap* largest = nullptr;
    for (const QPixmap& each : pixmaps_) {
        if (largest == nullptr || each.width() > largest->width()) {
            largest = &each;
        }
        if (each.width() >= size.width() && each.height() >= size.height()
            && (larger == nullptr || each.width() < larger->width())) {
            larger = &each;
        }
    }
    return larger != nullptr ? larger : largest;
}

} // namespace tessary::platform
