#include "Shell/MenuBarIcon.h"
#include "Theme/Theme.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

QColor at(const QImage& image, double x, double y)
{
    const double ratio = image.devicePixelRatio();
    return image.pixelColor(int(x * ratio), int(y * ratio));
}

TEST(MenuBarIcon, IsEighteenPointsAtTheDevicePixelRatio)
{
    for (const double ratio : { 1.0, 2.0 }) {
        const auto image = MenuBarIcon::plain(ratio);
        EXPECT_EQ(image.width(), int(18 * ratio));
        EXPECT_EQ(image.devicePixelRatio(), ratio);
        EXPECT_EQ(at(image, 9, 9), Theme::ink()) << "the middle bar is inked";
        EXPECT_GT(at(image, 3, 9).alpha(), 250) << "the disc is opaque";
        EXPECT_EQ(at(image, 0.2, 0.2).alpha(), 0);
    }
}

TEST(MenuBarIcon, WarningCutsARingAndDrawsTheBadge)
{
    const auto plain = MenuBarIcon::plain(2);
    const auto warning = MenuBarIcon::warning(2);
    const QRectF badge = MenuBarIcon::badgeRect(QSizeF(1, 1));
    const QPointF ring(badge.left() - 0.75, badge.center().y());
    EXPECT_GT(at(plain, ring.x(), ring.y()).alpha(), 250);
    EXPECT_EQ(at(warning, ring.x(), ring.y()).alpha(), 0);

    // The triangle's lower left, away from the mark: red; the mark's stem: white.
    const double unit = badge.width() / 16;
    const QColor red = at(warning, badge.left() + 4 * unit, badge.top() + 13 * unit);
    EXPECT_EQ(red, Theme::bad());
    const QColor mark = at(warning, badge.left() + 8 * unit, badge.top() + 7 * unit);
    EXPECT_EQ(mark, QColor(Qt::white));
    EXPECT_EQ(at(warning, 9, 5), Theme::ink()) << "the glyph outside the badge stays";
}

TEST(MenuBarIcon, BadgeKeepsItsAspectInTheCorner)
{
    EXPECT_EQ(MenuBarIcon::badgeRect(QSizeF(16, 16)), QRectF(7.5, 7.5, 10.5, 10.5));
    EXPECT_EQ(MenuBarIcon::badgeRect(QSizeF(20, 10)), QRectF(7.5, 12.75, 10.5, 5.25));
    EXPECT_EQ(MenuBarIcon::badgeRect(QSizeF(10, 20)), QRectF(12.75, 7.5, 5.25, 10.5));
}

} // namespace
} // namespace tessary
