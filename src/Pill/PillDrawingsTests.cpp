#include "Pill/CopyOfferCountdown.h"
#include "Pill/LiveEqualizer.h"
#include "Pill/LockActionButton.h"
#include "Pill/PaperFlowAnimation.h"
#include "Pill/PillChipButton.h"
#include "Pill/PillControlTiming.h"
#include "Pill/PillMotion.h"
#include "Pill/SelectionPolishAnimation.h"
#include "Pill/XGlyph.h"
#include "Theme/Theme.h"

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>

namespace tessary {

namespace {

bool drawingsNear(const QColor& a, const QColor& b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Paints into a transparent 80 × 40 picture.
template <typename Paint> QImage drawingsPicture(Paint paint)
{
    QImage image(80, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    painter.end();
    return image;
}

struct EqualizerRow {
    float level;
    std::array<double, 7> heights;
};

} // namespace

TEST(LiveEqualizerTest, ReducedMotionHeightsFollowTheProfile)
{
    const EqualizerRow rows[] = {
        { 1.0F, { 5.465, 9.35, 14.236, 16, 13.592, 8.076, 4.94 } },
        { 0.25F, { 3.732, 5.675, 8.118, 9, 7.796, 5.038, 3.47 } },
    };
    for (const EqualizerRow& row : rows) {
        for (int bar = 0; bar < 7; ++bar) {
            EXPECT_NEAR(
                LiveEqualizer::height(bar, 123.4, row.level, true), row.heights[std::size_t(bar)], 1e-3)
                << "level " << row.level << " bar " << bar;
        }
    }
}

TEST(LiveEqualizerTest, OddLevelsDrawAsTheNearestValidLevel)
{
    struct Case {
        float level;
        float drawnAs;
    };
    const Case cases[] = { { 0.0F, 0.0F }, { 1.7F, 1.0F }, { -0.4F, 0.0F },
        { std::numeric_limits<float>::quiet_NaN(), 0.0F }, { std::numeric_limits<float>::infinity(), 1.0F } };
    for (const Case& c : cases) {
        for (bool reduce : { false, true }) {
            for (double t : { 0.0, 0.37, 10.2 }) {
                for (int bar = 0; bar < 7; ++bar) {
                    EXPECT_DOUBLE_EQ(LiveEqualizer::height(bar, t, c.level, reduce),
                        LiveEqualizer::height(bar, t, c.drawnAs, reduce))
                        << "level " << c.level << " bar " << bar << " t " << t;
                }
            }
        }
    }
    for (int bar = 0; bar < 7; ++bar) {
        EXPECT_DOUBLE_EQ(LiveEqualizer::height(bar, 0.37, 0, false), 2.0);
    }
}

TEST(LiveEqualizerTest, WobbleMovesTheBarsAndStopsAtTheCap)
{
    // sin(9t + 2.7) = 1: bar 3 would reach 18.52.
    double crest = (std::numbers::pi / 2 - 2.7 + 2 * std::numbers::pi) / 9;
    EXPECT_DOUBLE_EQ(LiveEqualizer::height(3, crest, 1, false), 16.0);
    double trough = crest + std::numbers::pi / 9;
    EXPECT_NEAR(LiveEqualizer::height(3, trough, 1, false), 14 * 0.82 + 2, 1e-9);
    EXPECT_NE(LiveEqualizer::height(1, 0.1, 0.5F, false), LiveEqualizer::height(1, 0.2, 0.5F, false));
    EXPECT_EQ(LiveEqualizer::height(1, 0.1, 0.5F, true), LiveEqualizer::height(1, 0.2, 0.5F, true));
}

TEST(PaperFlowAnimationTest, ReducedMotionIsTheFinishedStill)
{
    for (double elapsed : { 0.0, 0.2, 3.0 }) {
        PaperFlowAnimation still { elapsed, true, true, false, {} };
        PaperFlowAnimation::Frame frame = still.frame();
        EXPECT_EQ(frame.barCount, 0);
        EXPECT_EQ(frame.lineClip, QRectF(18, 9, 52, 22));
        EXPECT_DOUBLE_EQ(frame.lineOpacity, 1);
        EXPECT_NEAR(frame.nibTip.x(), 70, 1e-9);
        EXPECT_NEAR(frame.nibTip.y(), 22.5, 1e-9);
        EXPECT_DOUBLE_EQ(frame.nibDegrees, 38);
        EXPECT_DOUBLE_EQ(frame.nibOpacity, 1);
        // The line spans 18…70 around the baseline 22.5: at F = 0 and F = 1 its x wobbles by at most 2.6.
        EXPECT_NEAR(frame.line[10].x(), 18, 2.6);
        EXPECT_NEAR(frame.line[135].x(), 70, 2.6);
        for (const QPointF& point : frame.line) {
            EXPECT_NEAR(point.y(), 22.5, 2.05);
        }
    }
}

TEST(PaperFlowAnimationTest, TheStillNibIsYellowInkedAndTilted)
{
    PaperFlowAnimation still { 0, true, false, false, {} };
    QImage image(100, 34, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        still.paint(painter);
    }
    QTransform nib;
    nib.translate(70, 22.5);
    nib.rotate(38);
    nib.scale(0.64, 0.64);
    nib.translate(-24, -30);
    QPoint bodyInside = nib.map(QPointF(21.5, 14)).toPoint();
    QPoint tip = nib.map(QPointF(24, 26)).toPoint();
    EXPECT_TRUE(drawingsNear(image.pixelColor(bodyInside), Theme::yellow(), 30))
        << image.pixelColor(bodyInside).name().toStdString();
    EXPECT_TRUE(drawingsNear(image.pixelColor(tip), Theme::ink()))
        << image.pixelColor(tip).name().toStdString();
    // The tilted nib leans right: the point straight above the tip at the body's height is empty.
    EXPECT_EQ(image.pixelColor(70, 6).alpha(), 0);
}

TEST(PaperFlowAnimationTest, AJoinStartsFromTheBarsAndEndsWithoutThem)
{
    std::array<double, 7> captured { 3, 6, 9, 12, 9, 6, 2 };
    PaperFlowAnimation start { 0, false, true, false, captured };
    PaperFlowAnimation::Frame first = start.frame();
    ASSERT_EQ(first.barCount, 7);
    for (int i = 0; i < 7; ++i) {
        const auto& bar = first.bars[std::size_t(i)];
        EXPECT_NEAR(bar.rect.center().x(), 29.05 + 7.2 * i + 2.1, 1e-9);
        EXPECT_NEAR(bar.rect.center().y(), 17, 1e-9);
        EXPECT_NEAR(bar.rect.height(), captured[std::size_t(i)], 1e-9);
        EXPECT_NEAR(bar.rect.width(), 4.2, 1e-9);
        EXPECT_DOUBLE_EQ(bar.opacity, 1);
    }
    EXPECT_DOUBLE_EQ(first.lineClip.width(), 0);
    EXPECT_DOUBLE_EQ(first.nibOpacity, 0);
    EXPECT_NEAR(first.nibTip.x(), 72.4, 1e-9);

    PaperFlowAnimation late = start;
    late.elapsed = 0.3399;
    PaperFlowAnimation::Frame nearlyDone = late.frame();
    ASSERT_EQ(nearlyDone.barCount, 7);
    // Even the resting bar of 2 shrinks to a 1.25 dash and fades out.
    EXPECT_NEAR(nearlyDone.bars[6].rect.height(), 1.25, 1e-3);
    EXPECT_NEAR(nearlyDone.bars[6].rect.width(), 1.25, 1e-3);
    EXPECT_NEAR(nearlyDone.bars[6].opacity, 0, 1e-3);

    for (double t : { 0.34, 0.5, 4.0 }) {
        late.elapsed = t;
        PaperFlowAnimation::Frame done = late.frame();
        EXPECT_EQ(done.barCount, 0) << t;
        EXPECT_DOUBLE_EQ(done.lineClip.width(), 52) << t;
        EXPECT_DOUBLE_EQ(done.lineOpacity, 1) << t;
        EXPECT_DOUBLE_EQ(done.nibOpacity, 1) << t;
    }
}

TEST(PaperFlowAnimationTest, AHandsFreeTakeOnlyMovesTheStart)
{
    PaperFlowAnimation pushToTalk { 0, false, true, false, {} };
    PaperFlowAnimation handsFree { 0, false, true, true, {} };
    EXPECT_NEAR(handsFree.frame().bars[0].rect.center().x(), 15.3 + 2.1, 1e-9);
    EXPECT_NEAR(handsFree.frame().line[10].x(), 15.3 + 2.1, 1e-9);
    pushToTalk.elapsed = handsFree.elapsed = 0.6;
    auto a = pushToTalk.frame();
    auto b = handsFree.frame();
    for (std::size_t j = 0; j < a.line.size(); ++j) {
        EXPECT_NEAR(a.line[j].x(), b.line[j].x(), 1e-9);
        EXPECT_NEAR(a.line[j].y(), b.line[j].y(), 1e-9);
    }
}

TEST(PaperFlowAnimationTest, WithoutAJoinTheLineIsCompleteAtOnceAndMoves)
{
    PaperFlowAnimation shown { 0, false, false, false, {} };
    auto first = shown.frame();
    EXPECT_EQ(first.barCount, 0);
    EXPECT_EQ(first.lineClip, QRectF(18, 9, 52, 22));
    EXPECT_DOUBLE_EQ(first.nibOpacity, 1);
    shown.elapsed = 0.25;
    auto later = shown.frame();
    EXPECT_NE(first.line[70], later.line[70]);
    EXPECT_NE(first.nibTip.y(), later.nibTip.y());
}

TEST(SelectionPolishAnimationTest, ReducedMotionIsAStill)
{
    for (double elapsed : { 0.0, 0.9, 7.3 }) {
        auto frame = SelectionPolishAnimation { elapsed, true }.frame();
        EXPECT_DOUBLE_EQ(frame.sparkleScale, 0.77);
        for (const auto& line : frame.lines) {
            EXPECT_DOUBLE_EQ(line.endX, 78);
            EXPECT_EQ(line.color, QColor(69, 91, 255));
        }
        EXPECT_DOUBLE_EQ(frame.lines[0].y, 10.5);
        EXPECT_DOUBLE_EQ(frame.lines[2].y, 23.5);
    }
}

TEST(SelectionPolishAnimationTest, LinesBreatheOneAfterAnother)
{
    auto start = SelectionPolishAnimation { 0, false }.frame();
    EXPECT_NEAR(start.sparkleScale, 0.77 * 0.915, 1e-9);
    EXPECT_EQ(start.lines[0].color, QColor(146, 155, 173));
    EXPECT_NE(start.lines[1].color, start.lines[0].color);
    auto half = SelectionPolishAnimation { 1.2, false }.frame();
    EXPECT_NEAR(half.sparkleScale, 0.77 * 1.085, 1e-9);
    EXPECT_EQ(half.lines[0].color, QColor(69, 91, 255));
}

TEST(PillControlsTest, TimedLooks)
{
    EXPECT_DOUBLE_EQ(PillControlTiming::recordingDotOpacity(0, false), 1);
    EXPECT_NEAR(PillControlTiming::recordingDotOpacity(0.55, false), 0.25, 1e-6);
    EXPECT_NEAR(PillControlTiming::recordingDotOpacity(1.1, false), 1, 1e-6);
    EXPECT_DOUBLE_EQ(PillControlTiming::recordingDotOpacity(0.55, true), 1);
    EXPECT_DOUBLE_EQ(PillControlTiming::cancelBarFraction(0), 1);
    EXPECT_DOUBLE_EQ(PillControlTiming::cancelBarFraction(1.5), 0.5);
    EXPECT_DOUBLE_EQ(PillControlTiming::cancelBarFraction(3), 0);
    EXPECT_DOUBLE_EQ(PillControlTiming::cancelBarFraction(5), 0);
    EXPECT_DOUBLE_EQ(PillControlTiming::chipScale(1, false), 1.06);
    EXPECT_DOUBLE_EQ(PillControlTiming::chipScale(1, true), 1.0);
    EXPECT_DOUBLE_EQ(PillControlTiming::wiggle(0.13, true), 0);
}

TEST(PillControlsTest, CrossNeverThinnerThanOneAndAFifth)
{
    const std::pair<double, double> cases[]
        = { { 0, 1.2 }, { 4, 1.2 }, { 10, 1.2 }, { 20, 2.4 }, { 22, 2.64 } };
    for (auto [width, expected] : cases) {
        EXPECT_NEAR(XGlyph::lineWidth(width), expected, 1e-9) << width;
    }
}

TEST(PillControlsTest, CountdownNeverSaysZero)
{
    const std::pair<double, const char*> cases[]
        = { { 5.5, "Closes in 6 seconds" }, { 1.01, "Closes in 2 seconds" }, { 1.0, "Closes in 1 seconds" },
              { 0.3, "Closes in 1 seconds" }, { 0.0, "Closes in 1 seconds" } };
    for (auto [remaining, text] : cases) {
        EXPECT_EQ(CopyOfferCountdown::accessibleValue(remaining).toStdString(), text);
    }
}

TEST(PillControlsTest, HoveredChipCastsItsShadowAndGrowsOnlyWithMotion)
{
    PillChipButton chip { QStringLiteral("undo"), true, false, {} };
    const QRectF rect(10, 10, 50, 20);
    auto picture = [&](double hover, bool reduce) {
        return drawingsPicture([&](QPainter& painter) { chip.paint(painter, rect, hover, reduce); });
    };
    // The shadow's strip below the chip's bottom edge, and the row just above its top edge.
    const QPoint shadow(35, 30);
    const QPoint aboveTop(35, 9);
    for (bool reduce : { false, true }) {
        EXPECT_EQ(picture(0, reduce).pixelColor(shadow).alpha(), 0) << reduce;
        QImage hovered = picture(1, reduce);
        EXPECT_TRUE(drawingsNear(hovered.pixelColor(shadow), Theme::ink())) << reduce;
        EXPECT_EQ(hovered.pixelColor(aboveTop).alpha() > 0, !reduce) << reduce;
    }
}

TEST(PillControlsTest, ALookAlikeButtonTakesNoClickAndNoHover)
{
    LockActionButton real { false, QStringLiteral("Cancel dictation"), false };
    LockActionButton lookAlike { false, QStringLiteral("Cancel dictation"), true };
    EXPECT_TRUE(real.takesClicks());
    EXPECT_EQ(real.tooltip().toStdString(), "Cancel dictation");
    EXPECT_FALSE(lookAlike.takesClicks());
    EXPECT_TRUE(lookAlike.tooltip().isEmpty());
    LockActionButton finish { true, {}, false };
    EXPECT_EQ(finish.tooltip().toStdString(), "Finish and paste");
    auto picture = [](const LockActionButton& button, double hover) {
        return drawingsPicture(
            [&](QPainter& painter) { button.paint(painter, QRectF(20, 8, 24, 24), hover, false); });
    };
    EXPECT_EQ(picture(lookAlike, 1), picture(lookAlike, 0));
    EXPECT_NE(picture(real, 1), picture(real, 0));
}

TEST(PillControlsTest, TheCountdownArcShrinksClockwiseAndIsDroppedWithReducedMotion)
{
    auto picture = [](double remaining, bool reduce) {
        return drawingsPicture([&](QPainter& painter) {
            CopyOfferCountdown::paint(painter, QRectF(0, 0, 28, 28), remaining, reduce);
        });
    };
    // On the ring (1 pt in from the square): three and nine o'clock.
    const QPoint threeOClock(27, 14);
    const QPoint nineOClock(1, 14);
    QImage full = picture(5.5, false);
    EXPECT_TRUE(drawingsNear(full.pixelColor(threeOClock), Theme::ink(), 40));
    EXPECT_TRUE(drawingsNear(full.pixelColor(nineOClock), Theme::ink(), 40));
    QImage half = picture(2.75, false);
    EXPECT_TRUE(drawingsNear(half.pixelColor(threeOClock), Theme::ink(), 40));
    EXPECT_TRUE(drawingsNear(half.pixelColor(nineOClock), Theme::line(), 40));
    QImage still = picture(5.5, true);
    EXPECT_TRUE(drawingsNear(still.pixelColor(threeOClock), Theme::line(), 40));
    EXPECT_TRUE(drawingsNear(still.pixelColor(nineOClock), Theme::line(), 40));
}

TEST(PillControlsTest, CountdownTicksOnceASecondWithReducedMotion)
{
    using namespace std::chrono_literals;
    Clock::TimePoint start {};
    EXPECT_EQ(CopyOfferCountdown::tickAt(start, start + 1730ms, true), start + 1s);
    EXPECT_EQ(CopyOfferCountdown::tickAt(start, start + 1730ms, false), start + 1700ms);
    EXPECT_EQ(CopyOfferCountdown::tickAt(start, start + 999ms, true), start);
}

TEST(PillMotionTest, ChoiceByStateAndFlags)
{
    using K = PillMotion::Kind;
    struct Row {
        PillState state;
        bool reduce;
        bool locked;
        bool selection;
        K expected;
    };
    const Row rows[] = {
        { PillState::rec, true, false, false, K::reduced },
        { PillState::micro, true, false, false, K::reduced },
        { PillState::micro, false, false, false, K::popDown },
        { PillState::stt, false, true, false, K::lockedProcessing },
        { PillState::stt, false, false, false, K::processing },
        { PillState::polish, false, false, true, K::pop },
        { PillState::polish, false, true, false, K::lockedProcessing },
        { PillState::polish, false, false, false, K::processing },
        { PillState::paste, false, false, false, K::settle },
        { PillState::prompt, false, false, false, K::pop },
        { PillState::rec, false, false, false, K::pop },
        { PillState::lock, false, false, false, K::pop },
        { PillState::cancel, false, false, false, K::pop },
    };
    for (const Row& row : rows) {
        EXPECT_EQ(PillMotion::choose(row.state, row.reduce, row.locked, row.selection), row.expected)
            << static_cast<int>(row.state);
    }
    auto locked = PillMotion::animation(K::lockedProcessing).curveProgress(0.2);
    EXPECT_TRUE(locked.finished);
    EXPECT_FALSE(PillMotion::animation(K::processing).curveProgress(0.2).finished);
    EXPECT_TRUE(PillMotion::animation(K::popDown).isSpring());
}

} // namespace tessary
