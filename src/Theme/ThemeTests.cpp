#include "Theme/ContinuousRoundedRect.h"
#include "Theme/HardShadow.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <string>

namespace tessary {
namespace {

TEST(ThemePalette, EveryColourHasItsSRGBValue)
{
    struct Case {
        const char* name;
        const QColor& color;
        int r, g, b;
    };
    const Case cases[] = {
        { "bg", Theme::bg(), 233, 237, 251 },
        { "card", Theme::card(), 251, 252, 255 },
        { "alt", Theme::alt(), 242, 245, 254 },
        { "ink", Theme::ink(), 29, 26, 20 },
        { "muted", Theme::muted(), 141, 133, 116 },
        { "accent", Theme::accent(), 59, 91, 246 },
        { "yellow", Theme::yellow(), 255, 212, 59 },
        { "line", Theme::line(), 220, 227, 246 },
        { "ok", Theme::ok(), 30, 158, 90 },
        { "bad", Theme::bad(), 214, 69, 58 },
        { "onAccent", Theme::onAccent(), 255, 253, 246 },
        { "groupLabel", Theme::groupLabel(), 96, 110, 188 },
        { "dropHover", Theme::dropHover(), 224, 232, 253 },
        { "chipTint", Theme::chipTint(), 217, 226, 252 },
        { "stickyNote", Theme::stickyNote(), 255, 248, 209 },
        { "stickyBar", Theme::stickyBar(), 249, 236, 168 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.color, c.color.toRgb()) << c.name << " is not an RGB colour";
        EXPECT_EQ(c.color, QColor(c.r, c.g, c.b)) << c.name;
        EXPECT_EQ(c.color.alpha(), 255) << c.name;
    }
}

TEST(ThemePalette, DimIsInkAtThirtyEightPercent)
{
    EXPECT_EQ(Theme::dim().rgb(), Theme::ink().rgb());
    EXPECT_NEAR(Theme::dim().alphaF(), 0.38, 0.002);
}

TEST(ThemePalette, ConstantsAreMadeOnce)
{
    EXPECT_EQ(&Theme::ink(), &Theme::ink());
    EXPECT_EQ(&Theme::pop(), &Theme::pop());
}

TEST(ThemeMetrics, EveryValueInDeclarationOrder)
{
    using M = Theme::Metrics;
    const std::pair<const char*, double> values[] = { { "bezelHeight", M::bezelHeight },
        { "cardRadius", M::cardRadius }, { "cardPadV", M::cardPadV }, { "cardPadH", M::cardPadH },
        { "cardTitleGap", M::cardTitleGap }, { "titleSubGap", M::titleSubGap }, { "subBelow", M::subBelow },
        { "srowPadV", M::srowPadV }, { "srowGap", M::srowGap }, { "srowSubGap", M::srowSubGap },
        { "hbubbleRadius", M::hbubbleRadius }, { "hbubblePadV", M::hbubblePadV },
        { "hbubblePadH", M::hbubblePadH }, { "hbubbleGap", M::hbubbleGap }, { "hrowGap", M::hrowGap },
        { "hrowMetaGap", M::hrowMetaGap }, { "btnPadV", M::btnPadV }, { "btnPadH", M::btnPadH },
        { "btnRadius", M::btnRadius }, { "btnShadow", M::btnShadow }, { "btnShadowHover", M::btnShadowHover },
        { "selchipPadV", M::selchipPadV }, { "selchipPadH", M::selchipPadH },
        { "selchipRadius", M::selchipRadius }, { "selchipGap", M::selchipGap },
        { "selchipShadow", M::selchipShadow }, { "segPadV", M::segPadV }, { "segPadH", M::segPadH },
        { "segRadius", M::segRadius }, { "segShadow", M::segShadow }, { "kbdRadius", M::kbdRadius },
        { "kbdBorderBottom", M::kbdBorderBottom }, { "kbdPadV", M::kbdPadV }, { "kbdPadH", M::kbdPadH },
        { "iconBtn", M::iconBtn }, { "iconBtnRadius", M::iconBtnRadius }, { "iconBtnPadH", M::iconBtnPadH },
        { "tglW", M::tglW }, { "tglH", M::tglH }, { "tglKnob", M::tglKnob },
        { "sidebarPadTop", M::sidebarPadTop }, { "sidebarPadBottom", M::sidebarPadBottom },
        { "sidebarPadH", M::sidebarPadH }, { "sidebarColumnGap", M::sidebarColumnGap },
        { "brandGap", M::brandGap }, { "brandMark", M::brandMark }, { "brandWordmark", M::brandWordmark },
        { "brandPadTop", M::brandPadTop }, { "brandPadH", M::brandPadH },
        { "brandPadBottom", M::brandPadBottom }, { "groupH", M::groupH }, { "groupSlotH", M::groupSlotH },
        { "sitemGap", M::sitemGap }, { "sitemPadH", M::sitemPadH }, { "sitemRadius", M::sitemRadius },
        { "sitemIcon", M::sitemIcon }, { "sitemLabel", M::sitemLabel }, { "sitemHeight", M::sitemHeight },
        { "sitemCollapsedBox", M::sitemCollapsedBox }, { "footPadTop", M::footPadTop },
        { "footPadBottom", M::footPadBottom }, { "windowCornerRadius", M::windowCornerRadius },
        { "contentCornerRadius", M::contentCornerRadius }, { "statPadV", M::statPadV },
        { "statPadH", M::statPadH }, { "mbadge", M::mbadge }, { "mbadgeRadius", M::mbadgeRadius },
        { "modelrowGap", M::modelrowGap }, { "modelrowPadV", M::modelrowPadV }, { "vrowGap", M::vrowGap },
        { "vrowPadV", M::vrowPadV }, { "addrowGap", M::addrowGap }, { "addrowTop", M::addrowTop } };
    const double expected[] = { 64, 14, 16, 18, 4, 3, 20, 11, 12, 1, 10, 15, 14, 12, 12, 4, 9, 14, 11, 3, 4,
        8, 13, 10, 7, 2, 8, 16, 10, 2, 6, 3, 5, 9, 29, 8, 9, 46, 26, 21, 10, 12, 10, 2, 9, 40, 24, 0, 0, 10,
        8, 24, 9, 11, 10, 18, 15, 39, 40, 8, 2, 10, 14, 16, 18, 42, 11, 14, 13, 10, 9, 9, 13 };
    static_assert(std::size(values) == 73 && std::size(expected) == 73);
    for (std::size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(values[i].second, expected[i]) << values[i].first;
    }
}

TEST(ThemeSizes, SpacingAndWindow)
{
    const double spacing[]
        = { Theme::s4, Theme::s8, Theme::s12, Theme::s16, Theme::s20, Theme::s24, Theme::s32 };
    const double expected[] = { 4, 8, 12, 16, 20, 24, 32 };
    for (std::size_t i = 0; i < std::size(spacing); ++i) {
        EXPECT_EQ(spacing[i], expected[i]);
    }
    EXPECT_EQ(Theme::windowDefault, QSizeF(1060, 720));
    EXPECT_EQ(Theme::windowMin, QSizeF(980, 700));
    EXPECT_EQ(Theme::sidebarWidth, 208);
    EXPECT_EQ(Theme::sidebarCollapsedWidth, 78);
}

// A white canvas with one shadow painted for a control at (10, 10, 40 × 20).
QImage shadowCanvas(const HardShadow& shadow)
{
    QImage image(80, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    shadow.paint(painter, QRectF(10, 10, 40, 20));
    return image;
}

TEST(HardShadowPaint, IsASolidShiftedCopyOfTheShape)
{
    QImage image = shadowCanvas(HardShadow::uniform(3, Theme::ink(), 6));
    // Inside the shifted shape: solid ink, no blur or opacity change.
    EXPECT_EQ(image.pixelColor(30, 31), Theme::ink());
    EXPECT_EQ(image.pixelColor(52, 23), Theme::ink());
    // The control's top-left corner area is not covered; beyond the shifted frame is untouched.
    EXPECT_EQ(image.pixelColor(11, 11), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(54, 20), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(30, 34), QColor(Qt::white));
}

TEST(HardShadowPaint, ZeroOffsetHidesExactlyBehindTheContent)
{
    QImage image = shadowCanvas(HardShadow::uniform(0, Theme::line(), 6));
    EXPECT_EQ(image.pixelColor(30, 20), Theme::line());
    for (QPoint outside : { QPoint(9, 20), QPoint(50, 20), QPoint(30, 9), QPoint(30, 30) }) {
        EXPECT_EQ(image.pixelColor(outside), QColor(Qt::white)) << outside.x() << "," << outside.y();
    }
}

TEST(ContinuousCorners, EdgesAreStraightAndCornersInsideTheFrame)
{
    QRectF frame(0, 0, 100, 40);
    QPainterPath path = ContinuousRoundedRect { frame, 10 }.path();
    EXPECT_EQ(path.boundingRect(), frame);
    // The middles of the edges lie on the frame; the very corners are cut off.
    EXPECT_TRUE(path.contains(QPointF(50, 0.5)));
    EXPECT_TRUE(path.contains(QPointF(0.5, 20)));
    EXPECT_FALSE(path.contains(QPointF(1, 1)));
    EXPECT_FALSE(path.contains(QPointF(99, 39)));
    // A radius larger than the shape allows becomes a capsule-like shape within the frame.
    QPainterPath capsule = ContinuousRoundedRect { frame, 100 }.path();
    EXPECT_EQ(capsule.boundingRect(), frame);
    EXPECT_TRUE(capsule.contains(QPointF(50, 20)));
}

} // namespace
} // namespace tessary
