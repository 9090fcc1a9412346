// The Style page in the main window on a private desktop (openbox): the pointer and its button come from
// xdotool through XTest, so the window manager sees the presses a user makes. Dragging the style rail moves
// its knob and leaves the window where it is, also when the window was not active; dragging the page
// background moves the window, and a quick click on it leaves the window where it is.
#include "App/AppState.h"
#include "App/FakeGeneralPasteboard.h"
#include "Components/PageFactory.h"
#include "Components/RootView.h"
#include "Components/WindowDragArea.h"
#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Maker/UpdateController.h"
#include "Pages/StylePages.h"
#include "Pages/StyleRail.h"
#include "Pages/StyleView.h"
#include "Platform/Workspace/X11WindowActivation.h"
#include "Theme/FrameTicker.h"
#include "support/MainLoop.h"
#include "support/TestStoreFiles.h"
#include "support/XdotoolPointer.h"

#include <QApplication>
#include <QPainter>
#include <QProcess>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tessary {
namespace {

// A plain window that takes the focus away from the main window.
class StyleDragOtherWindow final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::darkGreen); }
};

class StyleRailOnDesktop : public ::testing::Test {
protected:
    StyleRailOnDesktop()
    {
        WindowDragArea::useWindowManager(&windowManager);
        StylePages::install(pages);
        state.setPane(Pane::style);
        root = std::make_unique<RootView>(ticker, state, updates, clock, pages);
        root->resize(1060, 720);
        root->move(80, 60);
        root->show();
        root->activateWindow();
        testing::pumpUntil([&] { return root->windowHandle() && root->windowHandle()->isExposed(); });
        testing::settleAfterXdotool();
        rail = root->findChild<StyleRail*>();
    }

    ~StyleRailOnDesktop() override
    {
        root.reset();
        testing::drainMainLoop();
        WindowDragArea::useWindowManager(nullptr);
    }

    QPoint onStop(int stop) const
    {
        return rail->mapToGlobal(QPoint(static_cast<int>(rail->geometry().stopX(stop)), 13));
    }
    QPoint windowPosition() const { return root->mapToGlobal(QPoint(0, 0)); }

    platform::X11WindowActivation windowManager;
    ManualClock clock;
    FrameTicker ticker { clock };
    MemorySettingsStore settings;
    testing::TestStoreFiles storeFiles;
    FakeGeneralPasteboard pasteboard;
    AppState state { settings, clock, pasteboard, storeFiles.files(), storeFiles.dataFolder() };
    UpdateController updates;
    PageFactory pages;
    std::unique_ptr<RootView> root;
    StyleRail* rail = nullptr;
};

TEST_F(StyleRailOnDesktop, DraggingTheRailMovesTheKnobAndNotTheWindow)
{
    ASSERT_NE(rail, nullptr);
    QPoint before = windowPosition();
    testing::movePointerTo(onStop(1));
    testing::runXdotool({ QStringLiteral("mousedown"), QStringLiteral("1") });
    testing::settleAfterXdotool();
    testing::movePointerTo(onStop(2));
    testing::movePointerTo(onStop(3));
    EXPECT_EQ(rail->previewStop(), 3);
    EXPECT_NEAR(rail->knobCentre(), rail->geometry().stopX(3), 1);
    testing::runXdotool({ QStringLiteral("mouseup"), QStringLiteral("1") });
    testing::settleAfterXdotool();
    EXPECT_EQ(state.defaultStyle(), WritingStyle::formal);
    EXPECT_EQ(rail->index(), 3);
    EXPECT_EQ(windowPosition(), before);
}

TEST_F(StyleRailOnDesktop, FirstDragIntoAnInactiveWindowReachesTheRail)
{
    ASSERT_NE(rail, nullptr);
    StyleDragOtherWindow other;
    other.setGeometry(1400, 100, 300, 200);
    other.show();
    testing::pumpUntil([&] { return other.windowHandle() && other.windowHandle()->isExposed(); });
    testing::movePointerTo(other.mapToGlobal(QPoint(150, 100)));
    testing::runXdotool({ QStringLiteral("click"), QStringLiteral("1") });
    ASSERT_TRUE(testing::pumpUntil([&] { return QApplication::activeWindow() == &other; }));
    QPoint before = windowPosition();
    testing::dragPointer(onStop(1), onStop(0));
    EXPECT_FALSE(state.polishEnabled());
    EXPECT_EQ(rail->index(), 0);
    EXPECT_EQ(windowPosition(), before);
}

TEST_F(StyleRailOnDesktop, DraggingThePageBackgroundMovesTheWindow)
{
    ASSERT_NE(rail, nullptr);
    QPoint before = windowPosition();
    // The page column's padding above the page is background.
    auto* page = root->findChild<StyleView*>();
    ASSERT_NE(page, nullptr);
    QPoint background = page->mapToGlobal(QPoint(page->width() / 2, -12));
    testing::dragPointer(background, background + QPoint(120, 80));
    ASSERT_TRUE(testing::pumpUntil([&] { return windowPosition() != before; }, std::chrono::seconds(5)));
    EXPECT_NEAR(windowPosition().x() - before.x(), 120, 4);
    EXPECT_NEAR(windowPosition().y() - before.y(), 80, 4);
    EXPECT_EQ(state.defaultStyle(), WritingStyle::general);
}

TEST_F(StyleRailOnDesktop, AQuickClickOnThePageBackgroundLeavesTheWindowWhereItIs)
{
    ASSERT_NE(rail, nullptr);
    const QPoint before = windowPosition();
    const QPoint from = onStop(1);
    const QPoint to = onStop(3);
    auto* page = root->findChild<StyleView*>();
    ASSERT_NE(page, nullptr);
    const QPoint background = page->mapToGlobal(QPoint(page->width() / 2, -12));
    testing::movePointerTo(background);
    // Press and release while this application reads no events: it asks for the move with the release
    // already queued, before the window manager could take the pointer.
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                  { QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mouseup"),
                      QStringLiteral("1") }),
        0);
    testing::settleAfterXdotool();
    testing::movePointerTo(background + QPoint(120, 80));

    // A move still on would follow the pointer and take the next press for its end: the rail gets it here.
    testing::dragPointer(from, to);
    ASSERT_TRUE(testing::pumpUntil([&] { return rail->index() == 3; })) << "the drag reached the rail";
    EXPECT_EQ(windowPosition(), before);
}

} // namespace
} // namespace tessary
