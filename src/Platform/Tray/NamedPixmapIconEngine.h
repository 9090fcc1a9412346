#pragma once

#include <QIconEngine>
#include <QPixmap>
#include <QString>

#include <vector>

namespace tessary::platform {

// An icon of fixed pixmaps, one per size, that also carries an icon-theme name: a tray item sends both, so a
// panel draws the theme's icon where it has one and the pixmaps elsewhere. An empty name sends pixmaps only.
class NamedPixmapIconEngine final : public QIconEngine {
public:
    NamedPixmapIconEngine(QString name, std::vector<QPixmap> pixmaps);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QString iconName() override;
    QString key() const override;
    QIconEngine* clone() const override;

private:
    // The smallest pixmap at least as large as the size, else the largest.
    const QPixmap* closest(const QSize& size) const;

    QString name_;
    std::vector<QPixmap> pixmaps_;
};

} // namespace tessary::platform
