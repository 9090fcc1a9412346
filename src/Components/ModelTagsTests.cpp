#include "App/WMIcon.h"
#include "Components/KitTestStage.h"
#include "Components/KitText.h"
#include "Components/MBadge.h"
#include "Components/MiniSpinner.h"
#include "Components/QuietSticker.h"
#include "Components/WarmingTag.h"
#include "Theme/Theme.h"

#include <QHBoxLayout>
#include <gtest/gtest.h>

namespace tessary {
namespace {

int modelTagsCountColour(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixelColor(x, y) == colour;
        }
    }
    return count;
}

QImage modelTagsPaint(QWidget& widget)
{
    widget.resize(widget.sizeHint());
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(MBadge, ActiveChangesOnlyTheFill)
{
    MBadge badge("T", nullptr, false);
    QImage resting = modelTagsPaint(badge);
    EXPECT_EQ(badge.sizeHint(), QSize(42, 42));
    EXPECT_EQ(resting.pixelColor(21, 4), Theme::alt());
    EXPECT_EQ(resting.pixelColor(0, 21), Theme::ink()) << "the outline lies inside the frame";
    badge.setActive(true);
    QImage active = modelTagsPaint(badge);
    EXPECT_EQ(badge.sizeHint(), QSize(42, 42));
    EXPECT_EQ(active.pixelColor(21, 4), Theme::yellow());
    EXPECT_EQ(active.pixelColor(0, 21), Theme::ink());
}

TEST(MBadge, TheIconWinsOverTheInitialAndAnEmptyBadgeKeepsItsPlaque)
{
    MBadge empty("", nullptr, false);
    MBadge initial("W", nullptr, false);
    MBadge iconOnly("", &WMIcon::sparkle(), false);
    MBadge both("W", &WMIcon::sparkle(), false);
    QImage emptyImage = modelTagsPaint(empty);
    EXPECT_EQ(emptyImage.pixelColor(21, 21), Theme::alt());
    EXPECT_EQ(emptyImage.pixelColor(0, 21), Theme::ink());
    EXPECT_NE(modelTagsPaint(initial), emptyImage);
    EXPECT_EQ(modelTagsPaint(both), modelTagsPaint(iconOnly));
    EXPECT_NE(modelTagsPaint(both), modelTagsPaint(initial));
}

TEST(QuietSticker, ALongTextWidensTheSticker)
{
    QuietSticker shortSticker("Example");
    QuietSticker longSticker("Example release of a much longer name");
    EXPECT_GT(longSticker.sizeHint().width(), shortSticker.sizeHint().width());
    longSticker.resize(longSticker.sizeHint());
    EXPECT_EQ(longSticker.label().shownText(), longSticker.label().text()) << "never elided";
    EXPECT_EQ(longSticker.sizeHint().width(), longSticker.label().sizeHint().width() + 18);
    QImage image = modelTagsPaint(longSticker);
    EXPECT_GT(modelTagsCountColour(image, Theme::alt()), 0);
}

TEST(WarmingTag, ShowsASpinnerThatStepsOnTheClock)
{
    testing::KitStage stage;
    auto* layout = new QHBoxLayout(&stage.root);
    auto* tag = new WarmingTag(stage.ticker);
    layout->addWidget(tag);
    layout->addStretch(1);
    stage.show();
    EXPECT_EQ(tag->label().text(), QString::fromUtf8("Warming up\u2026"));
    EXPECT_EQ(tag->label().shownText(), tag->label().text());
    EXPECT_EQ(tag->spinner().sizeHint(), QSize(11, 11));
    EXPECT_TRUE(stage.ticker.isRunning()) << "a shown spinner asks for frames";
    int first = tag->spinner().leadingSpoke();
    stage.advance(0.1);
    EXPECT_NE(tag->spinner().leadingSpoke(), first);
    tag->hide();
    stage.advance(0.1);
    testing::drainMainLoop();
    EXPECT_FALSE(stage.ticker.isRunning()) << "a hidden spinner lets the frames stop";
}

} // namespace
} // namespace tessary
