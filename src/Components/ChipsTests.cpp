#include "Components/KbdChip.h"
#include "Components/KitColor.h"
#include "Components/KitTestStage.h"
#include "Components/SegControl.h"
#include "Components/SegmentButton.h"
#include "Components/SelChip.h"
#include "Components/StatBand.h"
#include "Theme/Theme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessary {
namespace {

using testing::KitStage;
using testing::nearColor;

// A selection the test owns; it counts writes and hears no change signal, as a plain value would.
struct SelectionRecord {
    int value = 0;
    std::vector<int> writes;

    Binding<int> binding()
    {
        return { [this] { return value; },
            [this](int index) {
                writes.push_back(index);
                value = index;
            },
            {} };
    }
};

TEST(SegControlLayout, SeparatorsLieOnlyBetweenSegments)
{
    KitStage stage;
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        QStringList items;
        for (int i = 0; i < n; ++i) {
            items << QStringLiteral("Item %1").arg(i);
        }
        SelectionRecord selection;
        SegControl control(stage.ticker, items, selection.binding());
        control.resize(control.sizeHint());
        auto separators = control.separators();
        ASSERT_EQ(separators.size(), static_cast<std::size_t>(n - 1));
        for (int i = 0; i + 1 < n; ++i) {
            EXPECT_DOUBLE_EQ(separators[i].width(), 1.5);
            EXPECT_EQ(separators[i].height(), control.height());
            EXPECT_NEAR(separators[i].left(), control.segment(i).geometry().right() + 1, 0.5);
            EXPECT_NEAR(separators[i].right(), control.segment(i + 1).geometry().left(), 0.5);
        }
    }
}

TEST(SegControlSelection, AnIndexOutsideTheItemsShowsNoYellowYetAClickStillWrites)
{
    KitStage stage;
    SelectionRecord selection;
    selection.value = 7;
    std::vector<int> changes;
    auto* control = new SegControl(
        stage.ticker, { "Day", "Week", "Month" }, selection.binding(),
        [&](int index) { changes.push_back(index); }, &stage.root);
    control->move(10, 10);
    control->resize(control->sizeHint());
    stage.show();
    QImage image = stage.grab();
    int yellow = 0;
    for (int y = 10; y < 10 + control->height(); ++y) {
        for (int x = 10; x < 10 + control->width(); ++x) {
            yellow += nearColor(image.pixelColor(x, y), Theme::yellow(), 10) ? 1 : 0;
        }
    }
    EXPECT_EQ(yellow, 0);
    for (int i = 0; i < control->count(); ++i) {
        EXPECT_EQ(control->highlight(i), 0);
    }

    stage.click(KitStage::centreOf(control->segment(1), stage.root));
    stage.settle();
    EXPECT_EQ(selection.writes, std::vector<int> { 1 });
    EXPECT_DOUBLE_EQ(control->highlight(1), 1);
    QPoint middle = KitStage::centreOf(control->segment(1), stage.root);
    EXPECT_TRUE(nearColor(
        stage.pixel(QPointF(control->segment(1).mapTo(&stage.root, QPoint(4, 4)))), Theme::yellow(), 10));
    // The chosen segment clicked again writes and reports again.
    stage.click(middle);
    EXPECT_EQ(selection.writes, (std::vector<int> { 1, 1 }));
    EXPECT_EQ(changes, (std::vector<int> { 1, 1 }));
}

TEST(SegControlSelection, ARefusedWriteReportsTheIndexThatStands)
{
    KitStage stage;
    int stands = 2;
    std::vector<int> writes;
    std::vector<int> changes;
    SegControl control(stage.ticker, { "Day", "Week", "Month" },
        { [&] { return stands; }, [&](int index) { writes.push_back(index); }, {} },
        [&](int index) { changes.push_back(index); });
    control.segment(0).click();
    stage.settle();
    EXPECT_EQ(writes, std::vector<int> { 0 });
    EXPECT_EQ(changes, std::vector<int> { 2 });
    EXPECT_DOUBLE_EQ(control.highlight(2), 1);
    EXPECT_DOUBLE_EQ(control.highlight(0), 0);
}

TEST(SegControlSelection, TheYellowMovesWithTheHoverCurve)
{
    KitStage stage;
    SelectionRecord selection;
    SegControl control(stage.ticker, { "A", "B" }, selection.binding());
    EXPECT_DOUBLE_EQ(control.highlight(0), 1);
    control.segment(1).click();
    EXPECT_DOUBLE_EQ(control.highlight(1), 0);
    stage.advance(0.08);
    // The hover curve stands near 0.878 halfway through its 0.16 s.
    EXPECT_NEAR(control.highlight(1), 0.878, 0.01);
    EXPECT_NEAR(control.highlight(0), 1 - 0.878, 0.01);
    stage.advance(0.08);
    EXPECT_DOUBLE_EQ(control.highlight(1), 1);
}

TEST(KbdChipDrawing, TheBottomEdgeIsThreePixelsAndTheTopOneAndAHalf)
{
    KitStage stage;
    auto* chip = new KbdChip(QStringLiteral("Right Ctrl"), &stage.root);
    chip->move(20, 20);
    chip->resize(chip->sizeHint());
    stage.show();
    int x = 20 + chip->width() / 2;
    int bottom = 20 + chip->height();
    // Sample beside the text, between the padding and the label.
    int side = 20 + 3;
    auto at = [&](int px, int py) { return stage.pixel(QPointF(px + 0.5, py + 0.5)); };
    for (int row = 1; row <= 3; ++row) {
        EXPECT_TRUE(nearColor(at(x, bottom - row), Theme::ink())) << row;
    }
    EXPECT_TRUE(nearColor(at(x, bottom - 4), Theme::yellow())) << at(x, bottom - 4).name().toStdString();
    EXPECT_TRUE(nearColor(at(x, 20), Theme::ink()));
    EXPECT_TRUE(nearColor(at(x, 22), Theme::yellow()));
    EXPECT_TRUE(nearColor(at(20, 20 + chip->height() / 2), Theme::ink()));
    EXPECT_TRUE(nearColor(at(side - 1, 20 + chip->height() / 2), Theme::yellow()));
}

TEST(StatBandLayout, DashesOnlyBetweenCellsAndThePlaqueReachesBeyondTheValue)
{
    KitStage stage;
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        std::vector<StatCell> cells;
        for (int i = 0; i < n; ++i) {
            cells.push_back({ QString::number(i * 100), QStringLiteral("LABEL %1").arg(i), i == 0 });
        }
        StatBand band(cells);
        band.resize(600, band.sizeHint().height());
        auto dashes = band.dashFrames();
        ASSERT_EQ(dashes.size(), static_cast<std::size_t>(n - 1));
        for (int i = 0; i + 1 < n; ++i) {
            EXPECT_DOUBLE_EQ(dashes[i].right(), band.cellRect(i).right());
            EXPECT_DOUBLE_EQ(dashes[i].width(), 2);
        }
        EXPECT_DOUBLE_EQ(band.cellRect(0).width(), 600.0 / n);
        EXPECT_DOUBLE_EQ(band.bandRect().height(), band.height() - 16);
        QRectF plaque = band.highlightRect(0);
        EXPECT_DOUBLE_EQ(plaque.left(), 18 - 8);
        EXPECT_GT(plaque.width(), 16);
    }
}

TEST(StatBandDrawing, OnlyAHighlightedValueShowsYellow)
{
    for (bool highlighted : { false, true }) {
        SCOPED_TRACE(highlighted);
        KitStage stage({ 400, 140 });
        auto* band
            = new StatBand({ { "1,204", "WORDS", highlighted }, { "38", "SESSIONS", false } }, &stage.root);
        band->setGeometry(10, 10, 360, band->sizeHint().height());
        stage.show();
        QImage image = stage.grab();
        int yellow = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                yellow += nearColor(image.pixelColor(x, y), Theme::yellow(), 10) ? 1 : 0;
            }
        }
        EXPECT_EQ(yellow > 0, highlighted);
    }
}

TEST(SelChipInput, APressOnItsContentTriggersTheChip)
{
    KitStage stage;
    int clicks = 0;
    auto* chip = new SelChip(
        [&] { ++clicks; }, { new KbdChip(QStringLiteral("Space")), SelChip::text("Change") }, &stage.root);
    chip->move(10, 10);
    chip->resize(chip->sizeHint());
    stage.show();
    QWidget* content = chip->findChildren<KbdChip*>().front();
    stage.click(KitStage::centreOf(*content, stage.root));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(chip->sizeHint().height(), content->sizeHint().height() + 16);
}

} // namespace
} // namespace tessary
