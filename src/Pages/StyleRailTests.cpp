#include "Components/KitTestStage.h"
#include "Components/WindowDragArea.h"
#include "Pages/RailDragBlocker.h"
#include "Pages/StyleRail.h"
#include "Theme/Theme.h"

#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessary {
namespace {

// A four-stop rail whose track row is 326 wide (usable width 300), inside a window drag area, recording
// what it reports; its owner commits every chosen stop, as the style page does.
class StyleRailTest : public ::testing::Test {
protected:
    StyleRailTest()
    {
        auto* layout = new QVBoxLayout(&stage.root);
        layout->setContentsMargins(0, 0, 0, 0);
        background = new WindowDragArea;
        layout->addWidget(background);
        rail = new StyleRail(
            stage.ticker, { "Off", "General", "Casual", "Formal" }, 1,
            [this](std::optional<int> stop) {
                calls.push_back(stop ? "preview " + std::to_string(*stop) : std::string("preview none"));
            },
            [this](int stop) {
                calls.push_back("select " + std::to_string(stop));
                if (commits) {
                    rail->setIndex(stop);
                }
            },
            {}, background);
        rail->setGeometry(10, 40, 330, rail->minimumSizeHint().height());
        stage.show();
    }

    // A point on the track row at x in the row's coordinates, in the stage's coordinates.
    QPoint onTrack(double x) const { return rail->mapTo(&stage.root, QPoint(static_cast<int>(x), 13)); }
    QPoint onLabel(int stop) const
    {
        return rail->mapTo(&stage.root, rail->labelFrame(stop).center().toPoint());
    }

    void moveTo(double x)
    {
        QWidget& row = const_cast<RailDragBlocker&>(rail->trackRow());
        QPointF local(x, 13);
        QMouseEvent event(
            QEvent::MouseMove, local, row.mapToGlobal(local), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&row, &event);
    }

    testing::KitStage stage { { 400, 160 } };
    WindowDragArea* background;
    StyleRail* rail;
    bool commits = true;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST_F(StyleRailTest, PressAtTheFarLeftPreviewsThenSelectsTheFirstStop)
{
    stage.press(onTrack(0));
    stage.release(onTrack(0));
    EXPECT_EQ(calls, (Calls { "preview 0", "preview none", "select 0" }));
}

TEST_F(StyleRailTest, DragPreviewsEachNewStopOnceThenSelectsWhereReleased)
{
    stage.press(onTrack(113));
    EXPECT_EQ(rail->shownStop(), 1);
    for (double x : { 120.0, 150.0, 170.0, 200.0, 240.0, 270.0, 300.0, 313.0 }) {
        moveTo(x);
    }
    EXPECT_EQ(rail->previewStop(), 3);
    EXPECT_EQ(rail->index(), 1);
    EXPECT_DOUBLE_EQ(rail->knobCentre(), 313);
    stage.release(onTrack(313));
    EXPECT_EQ(calls, (Calls { "preview 1", "preview 2", "preview 3", "preview none", "select 3" }));
    EXPECT_FALSE(rail->dragFraction());
    EXPECT_FALSE(rail->previewStop());
}

TEST_F(StyleRailTest, DraggingPastEitherEndKeepsTheKnobAtTheEnd)
{
    stage.press(onTrack(200));
    moveTo(-80);
    EXPECT_EQ(rail->previewStop(), 0);
    EXPECT_DOUBLE_EQ(rail->knobCentre(), 13);
    moveTo(900);
    EXPECT_EQ(rail->previewStop(), 3);
    EXPECT_DOUBLE_EQ(rail->knobCentre(), 313);
}

TEST_F(StyleRailTest, ReleaseOnTheCommittedStopStillSelectsIt)
{
    commits = false;
    stage.press(onTrack(113));
    stage.release(onTrack(120));
    EXPECT_EQ(calls, (Calls { "preview 1", "preview none", "select 1" }));
}

TEST_F(StyleRailTest, LabelTapsSelectWithoutPreview)
{
    stage.click(onLabel(0));
    stage.click(onLabel(3));
    EXPECT_EQ(calls, (Calls { "select 0", "select 3" }));
}

TEST_F(StyleRailTest, KnobTurnsCardOnTheOffStopBeforeReleaseAndYellowOffIt)
{
    stage.settle();
    EXPECT_EQ(stage.pixel(onTrack(113)), Theme::yellow());
    stage.press(onTrack(113));
    moveTo(20);
    EXPECT_EQ(rail->knobFill(), Theme::card());
    EXPECT_EQ(stage.pixel(onTrack(20)), Theme::card());
    moveTo(110);
    EXPECT_EQ(rail->knobFill(), Theme::yellow());
    EXPECT_EQ(stage.pixel(onTrack(110)), Theme::yellow());
}

TEST_F(StyleRailTest, LabelOfTheShownStopIsBoldWhileDragging)
{
    stage.press(onTrack(113));
    moveTo(213);
    QImage before = stage.grab();
    EXPECT_EQ(rail->shownStop(), 2);
    moveTo(313);
    QImage after = stage.grab();
    QRect label = rail->labelFrame(2).translated(rail->pos()).toAlignedRect();
    EXPECT_NE(before.copy(label), after.copy(label)) << "the casual label changes weight";
}

// The end labels sit under the rail's end stops, whose centres are half a knob from its edges: "Formal"
// would run past the right edge if it were centred there.
TEST_F(StyleRailTest, LabelTextStaysInsideTheRailAndMiddleLabelsStayCentred)
{
    rail->setIndex(3);
    for (int stop = 0; stop < 4; ++stop) {
        QRectF text = rail->labelTextRect(stop);
        EXPECT_GE(text.left(), 0) << stop;
        EXPECT_LE(text.right(), rail->width()) << stop;
    }
    EXPECT_DOUBLE_EQ(rail->labelTextRect(3).right(), rail->width());
    for (int stop : { 1, 2 }) {
        EXPECT_DOUBLE_EQ(rail->labelTextRect(stop).center().x(), rail->labelFrame(stop).center().x()) << stop;
    }
}

TEST_F(StyleRailTest, DotUnderTheKnobIsHiddenAndTheOthersShow)
{
    EXPECT_FALSE(rail->dotVisible(1));
    EXPECT_TRUE(rail->dotVisible(0));
    EXPECT_TRUE(rail->dotVisible(2));
    stage.press(onTrack(113));
    moveTo(163);
    for (int stop = 0; stop < 4; ++stop) {
        EXPECT_TRUE(rail->dotVisible(stop)) << stop;
    }
    moveTo(213);
    EXPECT_FALSE(rail->dotVisible(2));
    EXPECT_TRUE(rail->dotVisible(1));
}

TEST_F(StyleRailTest, KnobSnapsFromTheReleasePointToTheCommittedStop)
{
    stage.press(onTrack(113));
    moveTo(280);
    stage.release(onTrack(280));
    ASSERT_EQ(rail->index(), 3);
    EXPECT_NEAR(rail->knobCentre(), 280, 0.5);
    stage.advance(0.1);
    EXPECT_GT(rail->knobCentre(), 280);
    stage.advance(0.15);
    EXPECT_DOUBLE_EQ(rail->knobCentre(), 313);
}

TEST_F(StyleRailTest, OwnerMovingTheIndexAnimatesTheKnob)
{
    rail->setIndex(3);
    EXPECT_DOUBLE_EQ(rail->knobCentre(), 113);
    stage.advance(0.11);
    EXPECT_GT(rail->knobCentre(), 113);
    EXPECT_LT(rail->knobCentre(), 313);
    stage.advance(0.2);
    EXPECT_DOUBLE_EQ(rail->knobCentre(), 313);
}

TEST_F(StyleRailTest, PressesOnTheRailNeverMoveTheWindow)
{
    QSignalSpy moves(background, &WindowDragArea::moveRequested);
    stage.press(onTrack(200));
    stage.release(onTrack(200));
    stage.click(onLabel(2));
    EXPECT_EQ(moves.count(), 0);
    stage.press(rail->mapTo(&stage.root, QPoint(0, 0)) + QPoint(0, -20));
    EXPECT_EQ(moves.count(), 1) << "the background next to the rail still moves the window";
}

} // namespace
} // namespace tessary
