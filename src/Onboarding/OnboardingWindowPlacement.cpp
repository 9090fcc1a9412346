#include "Onboarding/OnboardingWindowPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace tessary {

std::optional<QPoint> OnboardingWindowPlacement::origin(
    const std::vector<Screen>& screens, std::size_t primary, QPoint pointer, QSize window)
{
    if (screens.empty()) {
        return std::nullopt;
    }
    auto under = std::find_if(screens.begin(), screens.end(),
        [pointer](const Screen& screen) { return screen.geometry.contains(pointer); });
    const QRect area = under != screens.end() ? under->available
                                              : screens[std::min(primary, screens.size() - 1)].available;
    const int right = area.x() + area.width();
    const int bottom = area.y() + area.height();
    const int x = std::max(
        area.x(), std::min(area.x() + (area.width() - window.width()) / 2, right - window.width()));
    const int y = std::max(
        area.y(), std::min(area.y() + (area.height() - window.height()) / 2, bottom - window.height()));
    return QPoint(x, y);
}

std::optional<QPoint> OnboardingWindowPlacement::originOnActiveScreen(QSize window)
{
    std::vector<Screen> screens;
    std::size_t primary = 0;
    const auto all = QGuiApplication::screens();
    for (QScreen* screen : all) {
        if (screen == QGuiApplication::primaryScreen()) {
            primary = screens.size();
        }
        screens.push_back({ screen->geometry(), screen->availableGeometry() });
    }
    return origin(screens, primary, QCursor::pos(), window);
}

} // namespace tessary
