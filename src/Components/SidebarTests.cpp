#include "Components/KitTestStage.h"
#include "Components/KitTestState.h"
#include "Components/Sidebar.h"
#include "Components/SidebarItem.h"
#include "Components/WindowDragArea.h"
#include "Theme/Animation.h"
#include "Theme/Theme.h"

#include <QApplication>
#include <QEnterEvent>
#include <gtest/gtest.h>

#include <algorithm>

namespace tessary {
namespace {

using testing::drainMainLoop;
using testing::KitStage;
using testing::KitTestState;

// A sidebar 700 high on a shown stage.
struct SidebarStage {
    SidebarStage()
    {
        sidebar = new Sidebar(stage.ticker, test.state, &stage.root);
        sidebar->setGeometry(0, 0, sidebar->width(), 700);
        stage.show();
    }

    void collapse(bool collapsed) { test.state.setSidebarCollapsed(collapsed); }

    // The frame loop starts its wait on the main loop, so the loop runs before and after the clock moves.
    void advance(double seconds)
    {
        drainMainLoop();
        stage.advance(seconds);
        drainMainLoop();
    }

    KitStage stage { { 400, 700 } };
    KitTestState test { stage.clock };
    Sidebar* sidebar;
};

TEST(Sidebar, EdgeCases)
{
    struct Case {
        const char* name;
        bool collapsed;
        std::string language;
        double width;
        double rowWidth;
        QString title;
        QString tooltip;
    };
    const Case cases[] = {
        { "expanded in English", false, "English", 208, 188, "History", "" },
        { "collapsed: a 40 box with the English title as its tooltip", true, "English", 78, 40, "History",
            "History" },
        { "translated: the title follows, label and tooltip stay English", true, "Deutsch", 78, 40, "Verlauf",
            "History" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SidebarStage s;
        s.test.state.setAppLanguage(c.language);
        s.collapse(c.collapsed);
        s.advance(5);
        SidebarItem& row = s.sidebar->item(Pane::history);
        EXPECT_EQ(s.sidebar->width(), c.width);
        EXPECT_DOUBLE_EQ(row.rowWidth(), c.rowWidth);
        EXPECT_EQ(row.height(), 39);
        EXPECT_EQ(row.x(), 10);
        EXPECT_EQ(row.shownTitle(), c.title);
        EXPECT_EQ(row.accessibleName(), "History");
        EXPECT_EQ(row.toolTip(), c.tooltip);
    }
}

TEST(Sidebar, ExactlyTheCurrentPagesRowIsSelectedAndAClickShowsItsPage)
{
    SidebarStage s;
    auto selected = [&] {
        return std::count_if(s.sidebar->items().begin(), s.sidebar->items().end(),
            [](SidebarItem* row) { return row->isChecked(); });
    };
    EXPECT_EQ(selected(), 1);
    EXPECT_TRUE(s.sidebar->item(Pane::home).isChecked());
    SidebarItem& advanced = s.sidebar->item(Pane::advanced);
    s.stage.click(KitStage::centreOf(advanced, s.stage.root));
    EXPECT_EQ(s.test.state.pane(), Pane::advanced);
    EXPECT_TRUE(advanced.isChecked());
    EXPECT_EQ(selected(), 1);
    // A second click on the current page leaves it selected.
    s.stage.click(KitStage::centreOf(advanced, s.stage.root));
    EXPECT_TRUE(advanced.isChecked());
    EXPECT_EQ(selected(), 1);
}

TEST(Sidebar, CollapsedAClickBesideTheBoxMovesTheWindowInsteadOfSwitching)
{
    SidebarStage s;
    s.collapse(true);
    s.advance(5);
    SidebarItem& models = s.sidebar->item(Pane::models);
    QPoint beside = models.mapTo(&s.stage.root, QPoint(55, 20));
    s.stage.click(beside);
    EXPECT_EQ(s.test.state.pane(), Pane::home);
    s.stage.click(models.mapTo(&s.stage.root, QPoint(20, 20)));
    EXPECT_EQ(s.test.state.pane(), Pane::models);
}

TEST(Sidebar, TheFooterStaysAtTheBottomAndTheEmptyPartsMoveTheWindow)
{
    SidebarStage s;
    SidebarItem& report = s.sidebar->item(Pane::reportBug);
    EXPECT_EQ(report.geometry().bottom() + 1, 700 - 12 - 2);
    SidebarItem& advanced = s.sidebar->item(Pane::advanced);
    int gapY = (advanced.geometry().bottom() + s.sidebar->item(Pane::updates).y()) / 2;
    for (QPoint at : { QPoint(100, gapY), QPoint(30, 30), QPoint(150, 30) }) {
        QWidget* hit = s.sidebar->childAt(at);
        EXPECT_TRUE(WindowDragArea::moves(hit ? hit : s.sidebar));
    }
}

TEST(Sidebar, TheCollapseFollowsTheCurveOverAFifthOfASecond)
{
    SidebarStage s;
    s.collapse(true);
    Animation curve = Animation::timingCurve(0.4, 0, 0.2, 1, 0.2);
    for (double t : { 0.05, 0.05, 0.05 }) {
        s.advance(t);
    }
    double expected = curve.curveProgress(0.15).value;
    EXPECT_NEAR(s.sidebar->collapse(), expected, 1e-9);
    EXPECT_GT(expected, 0.75);
    EXPECT_LT(expected, 1);
    EXPECT_NEAR(s.sidebar->currentWidth(), 208 - 130 * expected, 1e-9);
    s.advance(0.05);
    EXPECT_DOUBLE_EQ(s.sidebar->collapse(), 1);
    drainMainLoop();
    EXPECT_EQ(s.sidebar->width(), 78);
}

TEST(Sidebar, TwoQuickTogglesEndWhereTheyBegan)
{
    SidebarStage s;
    s.collapse(true);
    s.advance(0.06);
    double midway = s.sidebar->collapse();
    EXPECT_GT(midway, 0);
    s.collapse(false);
    // The way back starts where the first motion stood, without a jump.
    EXPECT_NEAR(s.sidebar->collapse(), midway, 1e-9);
    s.advance(0.2);
    EXPECT_DOUBLE_EQ(s.sidebar->collapse(), 0);
    drainMainLoop();
    EXPECT_EQ(s.sidebar->width(), 208);
    EXPECT_EQ(s.sidebar->item(Pane::home).toolTip(), "");
}

TEST(Sidebar, TheSelectedRowsShadowIsDrawnWholeBeyondTheRowsEdges)
{
    struct Case {
        const char* name;
        bool collapsed;
        double boxWidth;
    };
    const Case cases[] = {
        { "expanded", false, 188 },
        { "collapsed", true, 40 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SidebarStage s;
        s.test.state.setPane(Pane::models);
        s.collapse(c.collapsed);
        s.advance(5);
        QRect row = s.sidebar->item(Pane::models).geometry();
        auto at = [&](double x, double y) {
            return s.stage.pixel(QPointF(s.sidebar->mapTo(&s.stage.root, row.topLeft())) + QPointF(x, y));
        };
        // The 2.5-pixel offset shadow shows right of the box and in the gap below it.
        EXPECT_EQ(at(c.boxWidth + 1, 20), Theme::ink());
        EXPECT_EQ(at(c.boxWidth / 2, 40), Theme::ink());
        EXPECT_EQ(at(c.boxWidth + 3, 20), Theme::alt());
        // A row that is not selected casts none.
        QRect other = s.sidebar->item(Pane::history).geometry();
        EXPECT_EQ(s.stage.pixel(QPointF(s.sidebar->mapTo(&s.stage.root, other.topLeft()))
                      + QPointF(c.boxWidth / 2, 40)),
            Theme::alt());
    }
}

TEST(Sidebar, CollapsedTheCaptionsBecome54PixelRules12FromTheLeftEdge)
{
    for (bool collapsed : { false, true }) {
        SCOPED_TRACE(collapsed ? "collapsed" : "expanded");
        SidebarStage s;
        s.collapse(collapsed);
        s.advance(5);
        // The caption's 24-pixel slot ends 2 pixels above the first row of its group.
        int centre = s.sidebar->item(Pane::vocabulary).y() - 2 - 12;
        auto at = [&](int x) {
            return s.stage.pixel(QPointF(s.sidebar->mapTo(&s.stage.root, QPoint(x, centre - 1))));
        };
        EXPECT_EQ(at(11), Theme::alt());
        EXPECT_EQ(at(12) != Theme::alt(), collapsed);
        EXPECT_EQ(at(65) != Theme::alt(), collapsed);
        EXPECT_EQ(at(66), Theme::alt());
    }
}

TEST(Sidebar, HoverFillsARowThatIsNotSelectedAndLeavesTheSelectedOneAsItIs)
{
    SidebarStage s;
    s.test.state.setPane(Pane::models);
    s.advance(5);
    auto hover = [&](SidebarItem& row) {
        QPointF inside(20, 20);
        QEnterEvent enter(inside, inside, row.mapToGlobal(inside));
        QApplication::sendEvent(&row, &enter);
        s.advance(5);
    };
    auto inside
        = [&](SidebarItem& row) { return s.stage.pixel(QPointF(row.mapTo(&s.stage.root, QPoint(150, 20)))); };
    auto edge
        = [&](SidebarItem& row) { return s.stage.pixel(QPointF(row.mapTo(&s.stage.root, QPoint(150, 0)))); };
    SidebarItem& selected = s.sidebar->item(Pane::models);
    QColor selectedFill = inside(selected);
    QColor selectedEdge = edge(selected);
    EXPECT_EQ(selectedFill, Theme::card());
    EXPECT_EQ(selectedEdge, Theme::ink());
    hover(selected);
    EXPECT_TRUE(selected.isHovering());
    EXPECT_EQ(inside(selected), selectedFill);
    EXPECT_EQ(edge(selected), selectedEdge);

    SidebarItem& other = s.sidebar->item(Pane::history);
    EXPECT_EQ(inside(other), Theme::alt());
    hover(other);
    EXPECT_TRUE(other.isHovering());
    EXPECT_EQ(inside(other), Theme::card());
    // A hovered row has no outline.
    EXPECT_EQ(edge(other), Theme::card());
}

} // namespace
} // namespace tessary
