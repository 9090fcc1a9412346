#include "Foundation/ManualClock.h"
#include "Onboarding/FnKeycap.h"
#include "Onboarding/LongProgressBar.h"
#include "Onboarding/OnboardingDraftField.h"
#include "Onboarding/OnboardingInteractionArea.h"
#include "Onboarding/StickerLabel.h"
#include "Platform/Appearance/FakeAppearance.h"
#include "Theme/FrameTicker.h"
#include "support/MainLoop.h"

#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

namespace tessary {
namespace {

using namespace std::chrono_literals;

TEST(LongProgressBar, ClampsTheFilledShare)
{
    const struct {
        double fraction;
        double filled;
    } cases[] = {
        { -0.3, 0 },
        { 0, 0 },
        { 0.42, 0.42 },
        { 0.999, 0.999 },
        { 1, 1 },
        { 1.7, 1 },
        { std::numeric_limits<double>::quiet_NaN(), 1 },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.fraction);
        EXPECT_DOUBLE_EQ(LongProgressBar::clamped(entry.fraction), entry.filled);
    }
}

TEST(LongProgressBar, MovesForTheCurvesDuration)
{
    for (bool reduce : { false, true }) {
        SCOPED_TRACE(reduce ? "reduced motion" : "full motion");
        ManualClock clock;
        FrameTicker ticker(clock);
        platform::FakeAppearance appearance;
        appearance.setReduceMotion(reduce);
        LongProgressBar bar(ticker, appearance, Qt::yellow);
        bar.setFraction(0.2);
        clock.advance(1s);
        ASSERT_DOUBLE_EQ(bar.shownFraction(), 0.2);

        bar.setFraction(0.8);
        const auto duration = reduce ? 120ms : 450ms;
        clock.advance(duration - 10ms);
        EXPECT_TRUE(bar.isMoving());
        EXPECT_GT(bar.shownFraction(), 0.2);
        EXPECT_LT(bar.shownFraction(), 0.8);
        clock.advance(10ms);
        EXPECT_FALSE(bar.isMoving());
        EXPECT_DOUBLE_EQ(bar.shownFraction(), 0.8);
        EXPECT_EQ(bar.height(), LongProgressBar::barHeight);
    }
}

TEST(FnKeycap, MetricsScaleWithTheKeysHeight)
{
    const auto full = FnKeycap::metrics(52, false);
    EXPECT_DOUBLE_EQ(full.labelPointSize, 16);
    EXPECT_TRUE(full.labelBold);
    EXPECT_DOUBLE_EQ(full.cornerRadius, 12);
    EXPECT_DOUBLE_EQ(full.leadingInset, 8);
    EXPECT_DOUBLE_EQ(full.trailingInset, 4);
    EXPECT_DOUBLE_EQ(full.bottomInset, 6);

    const auto half = FnKeycap::metrics(26, false);
    EXPECT_DOUBLE_EQ(half.labelPointSize, 8);
    EXPECT_DOUBLE_EQ(half.cornerRadius, 6);
    EXPECT_DOUBLE_EQ(half.leadingInset, 4);

    const auto symbol = FnKeycap::metrics(52, true);
    EXPECT_DOUBLE_EQ(symbol.labelPointSize, 11);
    EXPECT_FALSE(symbol.labelBold);
    EXPECT_DOUBLE_EQ(symbol.symbolPointSize, 14);
    EXPECT_DOUBLE_EQ(symbol.symbolTrailingInset, 8);
    EXPECT_DOUBLE_EQ(symbol.symbolTopInset, 7);
}

TEST(FnKeycap, WidthAndDepthShapeTheKey)
{
    FnKeycap square({ 52, Qt::white, 5, QStringLiteral("fn") });
    EXPECT_EQ(square.sizeHint(), QSize(52, 57));
    FnKeycap wide({ 26, Qt::white, 3, QStringLiteral("fn"), 52.0, QStringLiteral("globe") });
    EXPECT_EQ(wide.sizeHint(), QSize(52, 29));
}

TEST(FnKeycap, LongLabelShrinksToAtMostFortyFivePercent)
{
    FnKeycap fits({ 52, Qt::white, 4, QStringLiteral("fn") });
    EXPECT_DOUBLE_EQ(fits.shownLabelFont().pointSizeF(), 16);
    EXPECT_EQ(fits.shownLabel(), "fn");

    FnKeycap tight({ 52, Qt::white, 4, QStringLiteral("control"), 60.0 });
    EXPECT_LT(tight.shownLabelFont().pointSizeF(), 16);
    EXPECT_GE(tight.shownLabelFont().pointSizeF(), 16 * FnKeycap::minimumLabelScale - 1e-9);

    FnKeycap hopeless({ 52, Qt::white, 4, QStringLiteral("a very long key label indeed") });
    EXPECT_NEAR(hopeless.shownLabelFont().pointSizeF(), 16 * FnKeycap::minimumLabelScale, 1e-6);
    EXPECT_NE(hopeless.shownLabel(), "a very long key label indeed");
}

TEST(StickerLabel, ShowsCapitalsTiltedAtItsIdealSize)
{
    StickerLabel sticker(QStringLiteral("step two"));
    EXPECT_EQ(sticker.shownText(), "STEP TWO");
    EXPECT_DOUBLE_EQ(StickerLabel::tiltDegrees, -1.5);
    EXPECT_EQ(sticker.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_GT(sticker.sizeHint().width(), sticker.capsuleSize().width());
    EXPECT_GT(sticker.sizeHint().height(), sticker.capsuleSize().height());
    EXPECT_TRUE(StickerLabel::labelFont().bold());
    EXPECT_DOUBLE_EQ(StickerLabel::labelFont().pointSizeF(), 11);
}

// Where a drawn sticker is ink-dark: the extent of one column, and the sticker's rightmost column.
struct StickerInk {
    QImage image;

    bool dark(int x, int y) const { return qGray(image.pixel(x, y)) < 90; }
    int topOf(int x) const
    {
        for (int y = 0; y < image.height(); ++y) {
            if (dark(x, y)) {
                return y;
            }
        }
        return -1;
    }
    int bottomOf(int x) const
    {
        for (int y = image.height() - 1; y >= 0; --y) {
            if (dark(x, y)) {
                return y;
            }
        }
        return -1;
    }
    int rightmost() const
    {
        for (int x = image.width() - 1; x >= 0; --x) {
            if (topOf(x) >= 0) {
                return x;
            }
        }
        return -1;
    }
};

TEST(StickerLabel, DrawsTiltedUpToTheRightWithItsShadowDownAndRight)
{
    StickerLabel sticker(QStringLiteral("a rather long sticker"));
    sticker.resize(sticker.sizeHint());
    StickerInk ink { QImage(sticker.size(), QImage::Format_ARGB32) };
    ink.image.fill(Qt::white);
    sticker.render(&ink.image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QSize capsule = sticker.capsuleSize();

    // Counter-clockwise: the outline's top edge is higher at the right end than at the left.
    const int left = capsule.width() / 5;
    const int right = capsule.width() * 4 / 5;
    EXPECT_LT(ink.topOf(right), ink.topOf(left));
    // The shadow reaches past the capsule to the right and below it.
    EXPECT_GE(ink.rightmost(), capsule.width() + 2);
    const int middle = capsule.width() / 2;
    EXPECT_GE(ink.bottomOf(middle) - ink.topOf(middle), capsule.height() + 1);
}

// A field in a shown window with a second control to tab to.
class OnboardingDraftFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        field = new OnboardingDraftField(QStringLiteral("Add a word"), &window);
        other = new QLineEdit(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        field->setFocus();
        testing::drainMainLoop();
    }

    QWidget window;
    OnboardingDraftField* field = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(OnboardingDraftFieldTest, SameTextRefreshKeepsTheCaretAndOutsideTextReplacesIt)
{
    QSignalSpy edits(field, &OnboardingDraftField::boundTextEdited);
    QTest::keyClicks(field, "hello");
    ASSERT_EQ(edits.count(), 5);
    EXPECT_EQ(edits.last().at(0).toString(), "hello");
    field->setCursorPosition(2);

    field->setBoundText(QStringLiteral("hello"));
    EXPECT_EQ(field->cursorPosition(), 2);

    field->setBoundText(QString());
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(edits.count(), 5);
}

TEST_F(OnboardingDraftFieldTest, ReturnSubmitsOnceAndTabDoesNot)
{
    QSignalSpy submits(field, &OnboardingDraftField::submitted);
    QTest::keyClicks(field, "term");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(submits.count(), 1);
    EXPECT_EQ(field->text(), "term");
    EXPECT_TRUE(field->hasFocus());

    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(submits.count(), 1);
    EXPECT_TRUE(other->hasFocus());
}

TEST_F(OnboardingDraftFieldTest, FocusDrivesTheRingAndTheFontIsThirteenPoints)
{
    EXPECT_TRUE(field->isFocused());
    other->setFocus();
    testing::drainMainLoop();
    EXPECT_FALSE(field->isFocused());
    EXPECT_DOUBLE_EQ(field->font().pointSizeF(), 13);
    EXPECT_EQ(field->height(), 18 + 2 * (10 + 3));
}

TEST(OnboardingInteractionArea, PressDoesNotReachTheDragAreaBehind)
{
    struct PressCounter : QWidget {
        int presses = 0;
        void mousePressEvent(QMouseEvent*) override { ++presses; }
    } behind;
    auto* area = new OnboardingInteractionArea(&behind);
    area->resize(50, 50);
    behind.resize(100, 100);
    behind.show();
    testing::drainMainLoop();
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(behind.presses, 0);
    QTest::mouseClick(&behind, Qt::LeftButton, {}, QPoint(80, 80));
    EXPECT_EQ(behind.presses, 1);
}

} // namespace
} // namespace tessary
