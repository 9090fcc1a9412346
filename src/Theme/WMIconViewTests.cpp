#include "App/WMIcon.h"
#include "Theme/SVGPath.h"
#include "Theme/Symbol.h"
#include "Theme/Theme.h"
#include "Theme/WMIconView.h"
#include "Theme/WMMark.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <set>

namespace tessary {
namespace {

TEST(WMIconText, CapsuleRectWritesItsZeroRuns)
{
    EXPECT_EQ(WMIcon::rect(5.5, 1.5, 5, 8, 2.5),
        "M8.0 1.5h0.0a2.5 2.5 0 0 1 2.5 2.5v3.0a2.5 2.5 0 0 1 -2.5 2.5h-0.0a2.5 2.5 0 0 1 -2.5 -2.5v-3.0a2.5 "
        "2.5 0 0 1 2.5 -2.5Z");
}

TEST(WMIconText, RectRadiusClampsToHalfTheShorterSide)
{
    // Radius 9 on a 10 × 4 rectangle is 2 (half the height): the vertical runs vanish.
    EXPECT_EQ(WMIcon::rect(0, 0, 10, 4, 9),
        "M2.0 0.0h6.0a2.0 2.0 0 0 1 2.0 2.0v0.0a2.0 2.0 0 0 1 -2.0 2.0h-6.0a2.0 2.0 0 0 1 -2.0 -2.0v-0.0a2.0 "
        "2.0 0 0 1 2.0 -2.0Z");
    EXPECT_EQ(WMIcon::rect(0, 0, 4, 10, 3).substr(0, 12), "M2.0 0.0h0.0");
}

TEST(WMIconText, CircleStartsAndEndsAtItsLeftmostPoint)
{
    std::string text = WMIcon::circle(8, 8, 6.5);
    EXPECT_EQ(text, "M1.5 8.0a6.5 6.5 0 1 0 13.0 0a6.5 6.5 0 1 0 -13.0 0Z");
    QPainterPath path = SVGPath::parse(text);
    QPointF first = path.elementAt(0);
    QPointF last = path.elementAt(path.elementCount() - 1);
    EXPECT_EQ(first, QPointF(1.5, 8));
    EXPECT_NEAR(last.x(), 1.5, 1e-9);
    EXPECT_NEAR(last.y(), 8, 1e-9);
    // Two half circles through the bottom and the top.
    EXPECT_NEAR(path.boundingRect().top(), 1.5, 1e-6);
    EXPECT_NEAR(path.boundingRect().bottom(), 14.5, 1e-6);
}

TEST(WMIconSet, EveryIconParsesCompletely)
{
    std::set<std::string_view> names;
    for (const WMIcon* icon : WMIcon::all()) {
        names.insert(icon->name());
        EXPECT_EQ(icon->viewBox(), icon == &WMIcon::dropTray() ? 24 : 16);
        for (const WMIconPath& part : icon->paths()) {
            QPainterPath path = SVGPath::parse(part.d);
            EXPECT_GE(path.elementCount(), 2) << icon->name();
            QRectF bounds = path.controlPointRect();
            EXPECT_GE(bounds.left(), 0) << icon->name();
            EXPECT_LE(bounds.right(), icon->viewBox()) << icon->name();
        }
    }
    EXPECT_EQ(names.size(), WMIcon::all().size());
}

TEST(WMIconViewStroke, GrowsWithTheIcon)
{
    WMIconView view { WMIcon::home(), 18, Theme::ink() };
    EXPECT_DOUBLE_EQ(view.strokeWidthFor(1.8), 2.025);
    WMIconView tray { WMIcon::dropTray(), 48, Theme::ink() };
    EXPECT_DOUBLE_EQ(tray.strokeWidthFor(2), 4);
}

QImage render(const WMIcon& icon, double size, const QColor& color)
{
    QImage image(static_cast<int>(size), static_cast<int>(size), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    WMIconView { icon, size, color }.paint(painter);
    return image;
}

TEST(WMIconViewPaint, AdvancedKnobsKeepTheirFillInAnyColour)
{
    QImage image = render(WMIcon::advanced(), 160, Theme::bad());
    // The knobs' centres: (7.3, 4.5) and (10.3, 11.5) of 16, at ten pixels a unit.
    EXPECT_EQ(image.pixelColor(73, 45), Theme::alt());
    EXPECT_EQ(image.pixelColor(103, 115), Theme::alt());
    // The outline of the first knob and the bars take the view's colour.
    EXPECT_EQ(image.pixelColor(73, 45 - 19), Theme::bad());
    EXPECT_EQ(image.pixelColor(30, 45), Theme::bad());
}

TEST(WMIconViewPaint, FilledIconsFillAndStrokedIconsLeaveTheirInsideClear)
{
    QImage sparkle = render(WMIcon::sparkle(), 160, Theme::accent());
    EXPECT_EQ(sparkle.pixelColor(80, 65), Theme::accent());
    QImage home = render(WMIcon::home(), 160, Theme::accent());
    EXPECT_EQ(home.pixelColor(80, 110).alpha(), 0);
    EXPECT_EQ(home.pixelColor(80, 140), Theme::accent());
}

TEST(SymbolSet, TheNamesControlsAskFor)
{
    for (const char* name : { "checkmark", "xmark", "sidebar.left", "arrow.clockwise", "arrow.down",
             "magnifyingglass", "exclamationmark.triangle.fill" }) {
        const WMIcon* symbol = Symbol::named(name);
        ASSERT_NE(symbol, nullptr) << name;
        QImage image = render(*symbol, 40, Theme::ink());
        int inked = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                inked += image.pixelColor(x, y).alpha() > 128;
            }
        }
        EXPECT_GT(inked, 40) << name;
    }
    EXPECT_EQ(Symbol::named("gearshape"), nullptr);
}

TEST(SymbolSet, TheSetupPagesSymbolsDrawInsideTheirSquare)
{
    for (const char* name : { "waveform", "sparkles", "mic", "keyboard" }) {
        const WMIcon* symbol = Symbol::named(name);
        ASSERT_NE(symbol, nullptr) << name;
        QImage image = render(*symbol, 40, Theme::accent());
        int inked = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                inked += image.pixelColor(x, y).alpha() > 128;
            }
        }
        EXPECT_GT(inked, 60) << name;
        for (const WMIconPath& part : symbol->paths()) {
            QRectF bounds = SVGPath::parse(part.d).controlPointRect();
            EXPECT_GE(bounds.left(), 0) << name;
            EXPECT_GE(bounds.top(), 0) << name;
            EXPECT_LE(bounds.right(), 16) << name;
            EXPECT_LE(bounds.bottom(), 16) << name;
        }
    }
}

TEST(SymbolSet, TheWarningTriangleHasItsMarkCutOut)
{
    QImage image = render(*Symbol::named("exclamationmark.triangle.fill"), 160, Theme::bad());
    EXPECT_EQ(image.pixelColor(80, 70).alpha(), 0);
    EXPECT_EQ(image.pixelColor(50, 130), Theme::bad());
}

TEST(WMMarkPaint, NibIsYellowAndWaveIsAccent)
{
    QImage image(96, 96, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    WMMark { 96 }.paint(painter, QPointF());
    painter.end();
    int yellow = 0, accent = 0;
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 96; ++x) {
            yellow += image.pixelColor(x, y) == Theme::yellow();
            accent += image.pixelColor(x, y) == Theme::accent();
        }
    }
    EXPECT_GT(yellow, 300);
    EXPECT_GT(accent, 200);
}

} // namespace
} // namespace tessary
