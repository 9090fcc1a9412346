#include "Components/KitColor.h"
#include "Components/KitText.h"
#include "Pages/DoneChip.h"
#include "Pages/MiniProgressBar.h"
#include "Pages/RowDeleteButton.h"
#include "Pages/TranscribePageFixture.h"
#include "Pages/TranscriptNameLabel.h"
#include "Pages/TranscriptRowView.h"
#include "Theme/Theme.h"

#include <QAccessible>
#include <QAccessibleActionInterface>

#include <limits>

namespace tessary {
namespace {

using testing::drainMainLoop;
using testing::nearColor;
using testing::TranscribePageTest;

TEST(TranscriptProgressTest, TheFillIsTheClampedShareOfTheTrackAndNothingForNonNumbers)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double fraction;
        double width;
    };
    const std::vector<Case> cases {
        { std::numeric_limits<double>::quiet_NaN(), 0 },
        { inf, 0 },
        { -inf, 0 },
        { -1, 0 },
        { 0, 0 },
        { 0.5, 42 },
        { 1, 84 },
        { 2, 84 },
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(MiniProgressBar::fillWidth(c.fraction, 84), c.width) << c.fraction;
    }
}

TEST(TranscriptProgressTest, TheSweepCrossesTheTrackOncePerPeriodFromWhollyLeftToWhollyRight)
{
    const double width = 0.34 * 84;
    struct Case {
        double elapsed;
        double offset;
    };
    const std::vector<Case> cases {
        { 0, -width },
        { SweepingSegment::period / 2, -width + (84 + width) / 2 },
        { SweepingSegment::period * 0.999, -width + (84 + width) * 0.999 },
        { SweepingSegment::period, -width },
        { SweepingSegment::period * 2.25, -width + (84 + width) / 4 },
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(SweepingSegment::offset(c.elapsed, width, 84), c.offset, 1e-9) << c.elapsed;
    }
}

class TranscriptRowTest : public TranscribePageTest {
protected:
    TranscriptRowView& row(std::size_t index)
    {
        auto rows = page->rows();
        EXPECT_LT(index, rows.size());
        return *rows.at(index);
    }
    void advance(double seconds)
    {
        stage.advance(seconds);
        drainMainLoop();
    }
};

TEST_F(TranscriptRowTest, AnUnknownShareSweepsUntilTheFirstReportTurnsItIntoAFill)
{
    QUuid id = running("long.wav");
    MiniProgressBar& bar = row(0).progressBar();
    EXPECT_TRUE(bar.isIndeterminate());
    EXPECT_TRUE(bar.sweep().isAnimating());
    double start = bar.sweep().blockRect(10).left();
    EXPECT_NEAR(start, -bar.sweep().width(), 1e-9);
    advance(SweepingSegment::period / 2);
    EXPECT_GT(bar.sweep().blockRect(10).left(), start);
    EXPECT_TRUE(stage.ticker.isRunning());

    store().updateProgress(id, 0.5);
    drainMainLoop();
    EXPECT_FALSE(bar.isIndeterminate());
    EXPECT_FALSE(bar.sweep().isAnimating());
    EXPECT_DOUBLE_EQ(bar.fraction(), 0.5);
    QImage image = bar.grab().toImage();
    EXPECT_TRUE(nearColor(image.pixelColor(30, 5), Theme::accent(), 4));
    EXPECT_TRUE(nearColor(image.pixelColor(60, 5), Theme::alt(), 4));
}

TEST_F(TranscriptRowTest, AHiddenSweepAsksForNoFrames)
{
    running("quiet.wav");
    MiniProgressBar& bar = row(0).progressBar();
    ASSERT_TRUE(bar.sweep().isAnimating());
    page->hide();
    drainMainLoop();
    EXPECT_FALSE(bar.sweep().isAnimating());
    advance(1);
    EXPECT_FALSE(stage.ticker.isRunning());
}

TEST_F(TranscriptRowTest, ARunningRowNeverOpensOrHighlightsAndAlwaysShowsItsStop)
{
    running("busy.wav");
    TranscriptRowView& busy = row(0);
    EXPECT_FALSE(busy.stopButton().isHidden());
    EXPECT_TRUE(busy.deleteButton().isHidden());
    EXPECT_TRUE(busy.doneChip().isHidden());
    testing::KitStage::hover(busy);
    EXPECT_TRUE(busy.isHovering());
    EXPECT_FALSE(busy.isHighlighted());
    stage.click(stage.centreOf(busy, stage.root) - QPoint(100, 0));
    EXPECT_FALSE(page->openedID().has_value());
    EXPECT_EQ(busy.accessibleLabel(), "Transcribing busy.wav");
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&busy);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->text(QAccessible::Name), "Transcribing busy.wav");
    ASSERT_NE(access->actionInterface(), nullptr);
    EXPECT_TRUE(access->actionInterface()->actionNames().isEmpty());
    access->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(page->openedID().has_value());
}

TEST_F(TranscriptRowTest, AFinishedRowShowsDeleteOnlyWhileHoveredAndOpensByClickOrPress)
{
    QUuid id = finished("done.wav");
    TranscriptRowView& done = row(0);
    EXPECT_FALSE(done.doneChip().isHidden());
    EXPECT_TRUE(done.stopButton().isHidden());
    EXPECT_TRUE(done.progressBar().isHidden());
    EXPECT_TRUE(done.deleteButton().isHidden());
    testing::KitStage::hover(done);
    EXPECT_FALSE(done.deleteButton().isHidden());
    EXPECT_TRUE(done.isHighlighted());
    testing::KitStage::unhover(done);
    EXPECT_TRUE(done.deleteButton().isHidden());
    EXPECT_FALSE(done.isHighlighted());

    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&done);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->text(QAccessible::Name), "Open transcript done.wav");
    EXPECT_EQ(access->role(), QAccessible::Button);
    access->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(page->openedID(), id);
}

TEST_F(TranscriptRowTest, TheHoveredDeleteButtonAsksToDeleteThatTranscript)
{
    finished("keep.wav");
    finished("drop.wav");
    TranscriptRowView& top = row(0);
    testing::KitStage::hover(top);
    top.deleteButton().click();
    ASSERT_TRUE(test.state.confirm().has_value());
    EXPECT_EQ(test.state.confirm()->title, "Delete \"drop.wav\"?");
    EXPECT_EQ(top.deleteButton().toolTip(), "Delete this transcript");
    EXPECT_EQ(top.stopButton().accessibleName(), "Stop transcribing this file");
}

TEST_F(TranscriptRowTest, EveryRowButTheLastHasARule)
{
    finished("one.wav");
    finished("two.wav");
    finished("three.wav");
    auto rows = page->rows();
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_TRUE(rows[0]->showsRule());
    EXPECT_TRUE(rows[1]->showsRule());
    EXPECT_FALSE(rows[2]->showsRule());
    QImage last = rows[2]->grab().toImage();
    QImage middle = rows[1]->grab().toImage();
    int bottom = rows[1]->height() - 1;
    EXPECT_TRUE(nearColor(middle.pixelColor(rows[1]->width() / 2, bottom), Theme::line(), 4));
    EXPECT_FALSE(nearColor(last.pixelColor(rows[2]->width() / 2, rows[2]->height() - 1), Theme::line(), 4));

    store().deleteItem(rows[2]->item().id);
    drainMainLoop();
    EXPECT_FALSE(page->rows().back()->showsRule()) << "the new last row loses its rule";
}

TEST_F(TranscriptRowTest, ANoticeIsTheStatusTooltipAndALongNameShortensInItsMiddle)
{
    finished("plain.wav");
    std::string longName
        = "a-very-long-recording-of-the-quarterly-planning-meeting-with-everyone-final-v2.m4a";
    finished(longName, "Text.", std::nullopt, "Cleanup stopped early.");
    TranscriptRowView& noted = row(0);
    TranscriptRowView& plain = row(1);
    EXPECT_EQ(noted.metaText().toolTip(), "Cleanup stopped early.");
    EXPECT_TRUE(noted.metaText().text().endsWith(" · PARTLY CLEANED UP"));
    EXPECT_TRUE(plain.metaText().toolTip().isEmpty());

    stage.root.resize(420, 760);
    drainMainLoop();
    QString shown = noted.nameLabel().shownText();
    EXPECT_TRUE(shown.contains(QStringLiteral("…")));
    EXPECT_TRUE(shown.startsWith("a-very")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("v2.m4a")) << shown.toStdString();
    EXPECT_EQ(noted.metaText().width(), noted.metaText().sizeHint().width())
        << "the status line keeps its size";
}

} // namespace
} // namespace tessary
