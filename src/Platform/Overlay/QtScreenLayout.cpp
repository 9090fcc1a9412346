#include "Platform/Overlay/QtScreenLayout.h"

#include <QGuiApplication>
#include <QScreen>

namespace tessary::platform {

QtScreenLayout::QtScreenLayout(QObject* parent)
    : ScreenLayout(parent)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        follow(screen);
    }
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        follow(screen);
        Q_EMIT changed();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenLayout::changed);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &ScreenLayout::changed);
}

void QtScreenLayout::follow(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, &ScreenLayout::changed);
    connect(screen, &QScreen::availableGeometryChanged, this, &ScreenLayout::changed);
}

std::vector<OverlayScreen> QtScreenLayout::screens() const
{
    std::vector<OverlayScreen> result;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        result.push_back({ screen->geometry(), screen->availableGeometry(), screen == primary });
    }
    return result;
}

} // namespace tessary::platform
