#include "Components/ConfirmDialogView.h"
#include "Components/MainWindowTestStage.h"
#include "Components/MoreMenuLayer.h"
#include "Components/MoreMenuView.h"
#include "Components/Sidebar.h"
#include "Components/SidebarItem.h"
#include "Components/ToastView.h"
#include "Components/TopBezel.h"
#include "Components/WindowDragArea.h"
#include "Theme/Animation.h"
#include "Theme/Theme.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUuid>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace tessary {
namespace {

using testing::drainMainLoop;
using testing::MainWindowStage;

MoreMenuRequest rootTestMenu(QRectF anchor)
{
    return { QUuid::createUuid(), anchor,
        { { QUuid::createUuid(), "Copy text", false, {} }, { QUuid::createUuid(), "Delete", true, {} } } };
}

void rootTestClick(QWidget& root, QPoint at)
{
    QWidget* target = root.childAt(at);
    target = target ? target : &root;
    QPointF local = target->mapFrom(&root, QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, root.mapToGlobal(QPointF(at)), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, root.mapToGlobal(QPointF(at)), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    drainMainLoop();
}

QRect rootTestFrameIn(const QWidget& widget, const QWidget& root)
{
    return QRect(widget.mapTo(&root, QPoint(0, 0)), widget.size());
}

TEST(RootView, ExpandedAt980TheColumnIs772AndThePage708)
{
    MainWindowStage stage;
    EXPECT_EQ(stage.root->bezel().height(), 64);
    EXPECT_EQ(stage.root->sidebar().width(), 208);
    EXPECT_EQ(stage.root->pageColumn().width(), 772);
    ASSERT_TRUE(stage.root->page());
    QRect page = rootTestFrameIn(*stage.root->page(), stage.root->pageColumn());
    EXPECT_EQ(page.width(), 708);
    EXPECT_EQ(page.left(), 32);
    EXPECT_EQ(page.top(), 24);
}

TEST(RootView, CollapsedAt980TheColumnIs902WithACentred780Page)
{
    MainWindowStage stage;
    stage.state().setSidebarCollapsed(true);
    stage.settle();
    EXPECT_EQ(stage.root->sidebar().width(), 78);
    EXPECT_EQ(stage.root->pageColumn().width(), 902);
    QRect page = rootTestFrameIn(*stage.root->page(), stage.root->pageColumn());
    EXPECT_EQ(page.width() + 64, 780);
    // The frame of 780 (padding included) leaves equal space on both sides.
    int left = page.left() - 32;
    int right = 902 - (page.right() + 1) - 32;
    EXPECT_EQ(left, 61);
    EXPECT_EQ(right, 61);
}

TEST(RootView, TheToastFloats24AboveTheBottomUnderTheDialogBackdrop)
{
    MainWindowStage stage;
    stage.state().setToast(std::string("Copied"));
    stage.settle();
    ToastView* toast = stage.root->toast();
    ASSERT_TRUE(toast);
    QRect frame = rootTestFrameIn(*toast, *stage.root);
    EXPECT_EQ(stage.root->height() - (frame.bottom() + 1), 24);
    EXPECT_NEAR(frame.center().x(), stage.root->width() / 2, 1);
    // The stacking place, among the root view's children, of the layer that holds a widget.
    auto z = [&](const QWidget* widget) {
        while (widget->parentWidget() != stage.root.get()) {
            widget = widget->parentWidget();
        }
        return stage.root->children().indexOf(widget);
    };
    EXPECT_GT(z(toast), z(&stage.root->pageColumn()));
    // Its hard shadow lies over the page column, 4 pixels right of and below the plaque.
    QImage shown = stage.root->grab().toImage();
    EXPECT_EQ(shown.pixelColor(frame.right() + 3, frame.center().y()), Theme::ink());
    EXPECT_EQ(shown.pixelColor(frame.center().x(), frame.bottom() + 3), Theme::ink());
    EXPECT_EQ(shown.pixelColor(frame.right() + 6, frame.center().y()), Theme::card());

    stage.state().setConfirm(ConfirmRequest {
        QUuid::createUuid(), "Delete?", "It cannot be undone.", "Delete", ToyButtonKind::danger, {} });
    drainMainLoop();
    ASSERT_TRUE(stage.root->dialog());
    EXPECT_GT(z(stage.root->dialog()), z(toast));
    QWidget* top = stage.root->childAt(frame.center());
    ASSERT_TRUE(top);
    EXPECT_TRUE(top == stage.root->dialog() || stage.root->dialog()->isAncestorOf(top));
}

TEST(RootView, TheToastSlidesUpFadingInAndDownFadingOut)
{
    MainWindowStage stage;
    stage.state().setToast(std::string("Copied"));
    ToastView* toast = stage.root->toast();
    ASSERT_TRUE(toast);
    const int height = stage.root->height();
    const int rest = height - 24 - toast->height();
    const int travel = toast->height() + 24;
    const Animation& curve = RootView::toastAnimation();
    auto expectedTop
        = [&](double progress) { return rest + static_cast<int>(std::round((1 - progress) * travel)); };
    // It starts just below the window's bottom edge, unseen.
    EXPECT_EQ(toast->y(), height);
    EXPECT_DOUBLE_EQ(toast->opacity(), 0);

    stage.advance(0.05);
    double early = curve.curveProgress(0.05).value;
    EXPECT_EQ(toast->y(), expectedTop(early));
    EXPECT_NEAR(toast->opacity(), std::clamp(early, 0.0, 1.0), 1e-9);
    EXPECT_GT(toast->opacity(), 0);
    EXPECT_LT(toast->opacity(), 1);
    stage.advance(0.25);
    EXPECT_EQ(toast->y(), rest);
    EXPECT_DOUBLE_EQ(toast->opacity(), 1);

    stage.state().setToast(std::nullopt);
    stage.advance(0.05);
    double leaving = curve.curveProgress(0.05).value;
    ASSERT_EQ(stage.root->toast(), toast);
    EXPECT_EQ(toast->y(), expectedTop(1 - leaving));
    EXPECT_NEAR(toast->opacity(), std::clamp(1 - leaving, 0.0, 1.0), 1e-9);
    stage.advance(0.25);
    EXPECT_FALSE(stage.root->toast());
}

TEST(RootView, ANewToastWhileTheOldOneLeavesComesBackWithTheNewText)
{
    MainWindowStage stage;
    stage.state().setToast(std::string("Copied"));
    stage.settle();
    stage.state().setToast(std::nullopt);
    stage.advance(0.1);
    ToastView* leaving = stage.root->toast();
    ASSERT_TRUE(leaving);
    stage.state().setToast(std::string("Deleted"));
    stage.settle();
    EXPECT_EQ(stage.root->toast(), leaving);
    EXPECT_EQ(leaving->message(), "Deleted");
    EXPECT_EQ(leaving->y(), stage.root->height() - 24 - leaving->height());
    EXPECT_DOUBLE_EQ(leaving->opacity(), 1);
}

TEST(RootView, MenuPlacement)
{
    struct Case {
        const char* name;
        QRectF anchor;
        double layerHeight;
        double menuHeight;
        QPointF expected;
    };
    const Case cases[] = {
        { "hangs below the anchor, right edges aligned", { 400, 100, 30, 20 }, 700, 120, { 252, 126 } },
        { "near the left edge keeps 8 from it", { 10, 100, 30, 20 }, 700, 120, { 8, 126 } },
        { "near the bottom edge is pushed up over the anchor", { 400, 640, 30, 20 }, 700, 120, { 252, 572 } },
        { "taller than the layer less both margins starts 8 from the top", { 400, 300, 30, 20 }, 700, 690,
            { 252, 8 } },
        { "an anchor above the top is kept 8 inside", { 400, -50, 30, 20 }, 700, 120, { 252, 8 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MoreMenuLayer::placement(c.anchor, c.layerHeight, c.menuHeight), c.expected);
    }
}

TEST(RootView, TheMenuIsMeasuredBeforeItIsPlaced)
{
    MainWindowStage stage;
    stage.state().setMoreMenu(rootTestMenu({ 700, 660, 30, 20 }));
    MoreMenuLayer* layer = stage.root->menuLayer();
    ASSERT_TRUE(layer);
    // Already at creation the menu's bottom keeps the margin: it was never placed as if it had no height.
    QRect menu = layer->menu().geometry();
    EXPECT_GT(menu.height(), 0);
    EXPECT_EQ(menu.bottom() + 1, stage.root->height() - 8);
    EXPECT_EQ(menu.right() + 1, 730);
    // Its hard shadow shows over the page column beside it.
    drainMainLoop();
    QImage shown = stage.root->grab().toImage();
    EXPECT_EQ(shown.pixelColor(menu.right() + 3, menu.center().y()), Theme::ink());
    EXPECT_EQ(shown.pixelColor(menu.right() + 6, menu.center().y()), Theme::card());
}

TEST(RootView, AClickOutsideTheMenuClosesItAndASidebarClickOnlyCloses)
{
    MainWindowStage stage;
    stage.state().setMoreMenu(rootTestMenu({ 700, 200, 30, 20 }));
    drainMainLoop();
    QPoint history = rootTestFrameIn(stage.root->sidebar().item(Pane::history), *stage.root).center();
    rootTestClick(*stage.root, history);
    EXPECT_FALSE(stage.state().moreMenu());
    EXPECT_EQ(stage.state().pane(), Pane::home);
    rootTestClick(*stage.root, history);
    EXPECT_EQ(stage.state().pane(), Pane::history);
}

TEST(RootView, EscapeClosesTheMenu)
{
    MainWindowStage stage;
    stage.state().setMoreMenu(rootTestMenu({ 700, 200, 30, 20 }));
    drainMainLoop();
    QTest::keyClick(stage.root.get(), Qt::Key_Escape);
    drainMainLoop();
    EXPECT_FALSE(stage.state().moreMenu());
}

TEST(RootView, APageChangeClosesTheMenuButItsFirstShowDoesNot)
{
    MainWindowStage stage;
    stage.state().setMoreMenu(rootTestMenu({ 700, 200, 30, 20 }));
    drainMainLoop();
    EXPECT_TRUE(stage.state().moreMenu());
    stage.state().setPane(Pane::models);
    drainMainLoop();
    EXPECT_FALSE(stage.state().moreMenu());
    EXPECT_FALSE(stage.root->menuLayer());
}

TEST(RootView, AWheelOrAScrollClosesThePendingMenu)
{
    MainWindowStage stage;
    stage.pages.setBuilder(Pane::history, [](const PageInputs&) {
        auto page = std::make_unique<QWidget>();
        page->setMinimumHeight(3000);
        return page;
    });
    stage.state().setPane(Pane::history);
    drainMainLoop();
    stage.state().setMoreMenu(rootTestMenu({ 700, 200, 30, 20 }));
    drainMainLoop();
    QWheelEvent wheel(QPointF(500, 400), stage.root->mapToGlobal(QPointF(500, 400)), QPoint(),
        QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::ScrollBegin, false);
    QApplication::sendEvent(stage.root->childAt(500, 400), &wheel);
    drainMainLoop();
    EXPECT_FALSE(stage.state().moreMenu());

    stage.state().setMoreMenu(rootTestMenu({ 700, 200, 30, 20 }));
    drainMainLoop();
    stage.root->scrollArea().verticalScrollBar()->setValue(200);
    drainMainLoop();
    EXPECT_FALSE(stage.state().moreMenu());
}

TEST(RootView, TheStylePageGetsTheColumnHeightLessItsPaddingNeverNegative)
{
    MainWindowStage stage;
    stage.state().setPane(Pane::style);
    drainMainLoop();
    int column = stage.root->scrollArea().viewport()->height();
    EXPECT_EQ(column, 700 - 64);
    EXPECT_DOUBLE_EQ(stage.root->pageMinimumHeight(), column - 48);
    EXPECT_EQ(stage.root->page()->minimumHeight(), column - 48);

    stage.root->scrollArea().viewport()->resize(400, 30);
    EXPECT_DOUBLE_EQ(stage.root->pageMinimumHeight(), 0);
    EXPECT_EQ(stage.root->page()->minimumHeight(), 0);
}

TEST(RootView, APageLeftAndReenteredStartsFreshAtTheTop)
{
    MainWindowStage stage;
    int built = 0;
    stage.pages.setBuilder(Pane::history, [&built](const PageInputs&) {
        ++built;
        auto page = std::make_unique<QLineEdit>();
        page->setMinimumHeight(3000);
        return page;
    });
    stage.state().setPane(Pane::history);
    drainMainLoop();
    QPointer<QWidget> first = stage.root->page();
    static_cast<QLineEdit*>(first.data())->setText("typed");
    stage.root->scrollArea().verticalScrollBar()->setValue(500);
    ASSERT_EQ(stage.root->scrollArea().verticalScrollBar()->value(), 500);

    stage.state().setPane(Pane::home);
    stage.state().setPane(Pane::history);
    drainMainLoop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(built, 2);
    EXPECT_TRUE(first.isNull());
    auto* again = qobject_cast<QLineEdit*>(stage.root->page());
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->text().isEmpty());
    EXPECT_EQ(stage.root->scrollArea().verticalScrollBar()->value(), 0);
}

TEST(RootView, TheStripTheEmptySidebarAndBelowAShortPageMoveTheWindow)
{
    MainWindowStage stage;
    QWidget& root = *stage.root;
    const QPoint points[] = {
        { 500, 30 }, // the top strip between its items
        { 100, 600 }, // the sidebar's empty area above the footer
        { 40, 100 }, // the brand row
        { 600, 650 }, // below the short placeholder page
    };
    for (QPoint at : points) {
        SCOPED_TRACE(::testing::PrintToString(at.x()) + "," + ::testing::PrintToString(at.y()));
        EXPECT_TRUE(WindowDragArea::moves(root.childAt(at)));
    }
    QPoint row = rootTestFrameIn(stage.root->sidebar().item(Pane::models), root).center();
    EXPECT_FALSE(WindowDragArea::moves(root.childAt(row)));
}

TEST(RootView, WindowFrameMapsIntoTheRootViewsCoordinates)
{
    MainWindowStage stage;
    SidebarItem& row = stage.root->sidebar().item(Pane::vocabulary);
    QRectF frame = RootView::windowFrame(row);
    EXPECT_EQ(frame.topLeft(), QPointF(row.mapTo(stage.root.get(), QPoint(0, 0))));
    EXPECT_EQ(frame.size(), QSizeF(row.size()));
    EXPECT_GE(frame.top(), 64);
}

} // namespace
} // namespace tessary
