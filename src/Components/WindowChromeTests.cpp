#include "App/OnboardingStatus.h"
#include "Components/FramelessWindowButtons.h"
#include "Components/IconButton.h"
#include "Components/MainWindowOpener.h"
#include "Components/MainWindowTestStage.h"
#include "Components/NativeWindowChrome.h"
#include "Components/TopBezel.h"
#include "Components/WindowConfigurator.h"
#include "Foundation/ManualClock.h"
#include "Platform/Compositor/FakeCompositor.h"
#include "Theme/FrameTicker.h"
#include "Theme/Theme.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QRegion>
#include <gtest/gtest.h>

#include <optional>

namespace tessary {
namespace {

using testing::drainMainLoop;
using testing::MainWindowStage;

std::size_t chromeTestToggles(const QWidget& window)
{
    return window.findChildren<IconButton*>(NativeWindowChrome::sidebarItemID).size();
}

TEST(NativeWindowChrome, ManageTwiceGivesOneOwnerAndOneSetOfItems)
{
    MainWindowStage stage;
    std::size_t before = NativeWindowChrome::ownerCount();
    int toggled = 0;
    NativeWindowChrome::manage(*stage.root, stage.ticker, new QLabel("updates"), [&toggled] { ++toggled; });
    QLabel ignored("other");
    NativeWindowChrome::manage(*stage.root, stage.ticker, &ignored, [&toggled] { toggled += 10; });
    EXPECT_EQ(NativeWindowChrome::ownerCount(), before + 1);
    EXPECT_EQ(chromeTestToggles(*stage.root), 1u);
    EXPECT_EQ(stage.root->bezel().chromeItemCount(), 3);
    NativeWindowChrome* owner = NativeWindowChrome::ownerOf(*stage.root);
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->itemIdentifiers(),
        (std::vector<std::string> { NativeWindowChrome::sidebarItemID, NativeWindowChrome::flexibleSpaceID,
            NativeWindowChrome::updateActionsID }));
    EXPECT_EQ(owner->sidebarToggle()->toolTip(), "Show or hide the sidebar");
    EXPECT_EQ(owner->sidebarToggle()->accessibleName(), "Toggle sidebar");
    EXPECT_EQ(owner->trailingView()->objectName(), NativeWindowChrome::updateActionsID);
    EXPECT_EQ(ignored.parent(), nullptr);
    owner->sidebarToggle()->click();
    EXPECT_EQ(toggled, 1);
}

// The left edges, in the strip, of the sidebar toggle, the updates, and the minimise, maximise and close
// buttons.
struct BezelOrder {
    int toggle;
    int updates;
    int minimise;
    int maximise;
    int close;
};

BezelOrder bezelOrder(platform::WindowButtonSide side)
{
    TopBezel::setButtonSide(side);
    MainWindowStage stage;
    auto* updates = new QLabel("updates");
    NativeWindowChrome::manage(*stage.root, stage.ticker, updates, [] {});
    TopBezel::setButtonSide(platform::WindowButtonSide::right);
    drainMainLoop();
    const TopBezel& bezel = stage.root->bezel();
    return { NativeWindowChrome::ownerOf(*stage.root)->sidebarToggle()->x(), updates->x(),
        bezel.minimiseButton().x(), bezel.maximiseButton().x(), bezel.closeButton().x() };
}

TEST(TopBezel, WindowButtonsSitInTheDesktopsCornerWithCloseOutermost)
{
    EXPECT_EQ(TopBezel::buttonSide(), platform::WindowButtonSide::right);

    const BezelOrder right = bezelOrder(platform::WindowButtonSide::right);
    EXPECT_LT(right.toggle, right.updates);
    EXPECT_LT(right.updates, right.minimise);
    EXPECT_LT(right.minimise, right.maximise);
    EXPECT_LT(right.maximise, right.close);

    const BezelOrder left = bezelOrder(platform::WindowButtonSide::left);
    EXPECT_LT(left.close, left.minimise);
    EXPECT_LT(left.minimise, left.maximise);
    EXPECT_LT(left.maximise, left.toggle);
    EXPECT_LT(left.toggle, left.updates);
}

TEST(FramelessWindowButtons, TheRowGoesIntoTheDesktopsCornerWithCloseOutermost)
{
    for (const auto side : { platform::WindowButtonSide::right, platform::WindowButtonSide::left }) {
        const bool onLeft = side == platform::WindowButtonSide::left;
        SCOPED_TRACE(onLeft ? "left" : "right");
        TopBezel::setButtonSide(side);
        ManualClock clock;
        FrameTicker ticker(clock);
        QWidget window;
        window.resize(400, 300);
        auto* buttons = new FramelessWindowButtons(ticker, &window);
        TopBezel::setButtonSide(platform::WindowButtonSide::right);
        buttons->placeInCorner(12);
        EXPECT_EQ(buttons->y(), 12);
        EXPECT_EQ(onLeft ? buttons->x() : 400 - buttons->geometry().right() - 1, 12);
        const int close = buttons->closeButton().x();
        const int minimise = buttons->minimiseButton().x();
        const int zoom = buttons->zoomButton().x();
        EXPECT_EQ(onLeft, close < minimise && minimise < zoom);
        EXPECT_EQ(!onLeft, minimise < zoom && zoom < close);
    }
}

TEST(NativeWindowChrome, WithoutAToggleOnlyThePaletteIsForced)
{
    MainWindowStage stage;
    stage.root->setPalette(QPalette(Qt::black));
    std::size_t before = NativeWindowChrome::ownerCount();
    NativeWindowChrome::manage(*stage.root, stage.ticker, nullptr, {});
    EXPECT_EQ(stage.root->palette().color(QPalette::Window),
        NativeWindowChrome::lightPalette().color(QPalette::Window));
    EXPECT_EQ(NativeWindowChrome::ownerCount(), before);
    EXPECT_FALSE(NativeWindowChrome::ownerOf(*stage.root));
    EXPECT_EQ(chromeTestToggles(*stage.root), 0u);
    EXPECT_EQ(stage.root->bezel().chromeItemCount(), 0);
}

TEST(NativeWindowChrome, WithoutATrailingViewOnlyTheToggleAndTheSpace)
{
    MainWindowStage stage;
    NativeWindowChrome::manage(*stage.root, stage.ticker, nullptr, [] {});
    NativeWindowChrome* owner = NativeWindowChrome::ownerOf(*stage.root);
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->itemIdentifiers(),
        (std::vector<std::string> {
            NativeWindowChrome::sidebarItemID, NativeWindowChrome::flexibleSpaceID }));
    EXPECT_EQ(stage.root->bezel().chromeItemCount(), 2);
}

TEST(NativeWindowChrome, ADestroyedWindowDropsItsOwnerAndANewWindowGetsAFreshOne)
{
    std::size_t before = NativeWindowChrome::ownerCount();
    NativeWindowChrome* first = nullptr;
    {
        MainWindowStage stage;
        NativeWindowChrome::manage(*stage.root, stage.ticker, nullptr, [] {});
        first = NativeWindowChrome::ownerOf(*stage.root);
        ASSERT_TRUE(first);
        EXPECT_EQ(NativeWindowChrome::ownerCount(), before + 1);
    }
    EXPECT_EQ(NativeWindowChrome::ownerCount(), before);
    MainWindowStage again;
    NativeWindowChrome::manage(*again.root, again.ticker, nullptr, [] {});
    EXPECT_EQ(NativeWindowChrome::ownerCount(), before + 1);
    EXPECT_EQ(chromeTestToggles(*again.root), 1u);
}

// A main window configured over a test onboarding status.
struct ConfiguredStage {
    ConfiguredStage()
    {
        configurator.configure(*stage.root);
        drainMainLoop();
    }

    MainWindowStage stage;
    OnboardingStatus onboarding;
    platform::FakeCompositor compositor;
    WindowConfigurator configurator { stage.ticker, stage.state(), stage.updates, onboarding, compositor };
};

void chromeTestMove(QWidget& window, QPoint at)
{
    QWidget* target = window.childAt(at);
    target = target ? target : &window;
    QMouseEvent move(QEvent::MouseMove, QPointF(target->mapFrom(&window, at)),
        QPointF(window.mapToGlobal(at)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
}

TEST(WindowConfigurator, ConfiguresTheWindowAndRemembersIt)
{
    ConfiguredStage s;
    QWidget& window = *s.stage.root;
    EXPECT_EQ(window.windowTitle(), "Tessary");
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window.minimumSize(), QSize(980, 700));
    EXPECT_EQ(WindowConfigurator::mainWindow(), &window);
    EXPECT_EQ(chromeTestToggles(window), 1u);
    NativeWindowChrome::ownerOf(window)->sidebarToggle()->click();
    EXPECT_TRUE(s.stage.state().sidebarCollapsed());
    // A second configuration adds nothing.
    s.configurator.configure(window);
    EXPECT_EQ(chromeTestToggles(window), 1u);
    s.stage.root.reset();
    EXPECT_TRUE(WindowConfigurator::mainWindow().isNull());
}

TEST(WindowConfigurator, WhileSetupShowsTheWindowHidesAgainUnlessFullScreen)
{
    ConfiguredStage s;
    QWidget& window = *s.stage.root;
    window.show();
    drainMainLoop();
    s.onboarding.setActive(true);
    QEvent activation(QEvent::ActivationChange);
    QApplication::sendEvent(&window, &activation);
    drainMainLoop();
    EXPECT_FALSE(window.isVisible());

    window.showFullScreen();
    drainMainLoop();
    QApplication::sendEvent(&window, &activation);
    drainMainLoop();
    EXPECT_TRUE(window.isVisible());

    s.onboarding.setActive(false);
    window.showNormal();
    drainMainLoop();
    QApplication::sendEvent(&window, &activation);
    drainMainLoop();
    EXPECT_TRUE(window.isVisible());
}

TEST(WindowConfigurator, FullScreenDropsBorderAndMaskLeavingItRestoresThem)
{
    ConfiguredStage s;
    RootView& window = *s.stage.root;
    EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(window.isFramed());
    EXPECT_FALSE(window.mask().isEmpty());
    EXPECT_FALSE(window.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(window.mask().contains(QPoint(window.width() / 2, 0)));

    window.showFullScreen();
    drainMainLoop();
    EXPECT_FALSE(window.isFramed());
    EXPECT_TRUE(window.mask().isEmpty());

    window.showNormal();
    drainMainLoop();
    EXPECT_TRUE(window.isFramed());
    EXPECT_FALSE(window.mask().contains(QPoint(0, 0)));
}

TEST(WindowConfigurator, TheCornerMaskOnlyWhileNoCompositorRuns)
{
    ConfiguredStage s;
    RootView& window = *s.stage.root;
    ASSERT_FALSE(window.mask().isEmpty());
    s.compositor.setActive(true);
    EXPECT_TRUE(window.mask().isEmpty());
    EXPECT_TRUE(window.isFramed());
    // A resize while the compositor runs brings no mask back.
    window.resize(1100, 760);
    drainMainLoop();
    EXPECT_TRUE(window.mask().isEmpty());
    s.compositor.setActive(false);
    EXPECT_FALSE(window.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(window.mask().contains(QPoint(1099 - 20, 759)));
    EXPECT_FALSE(window.mask().contains(QPoint(1099, 759)));

    // A window configured while a compositor runs starts without a mask.
    ConfiguredStage composited;
    composited.compositor.setActive(true);
    composited.configurator.configure(*composited.stage.root);
    EXPECT_TRUE(composited.stage.root->mask().isEmpty());
}

TEST(WindowConfigurator, TheCornersOutsideTheBorderAreClearedOnATranslucentWindow)
{
    ConfiguredStage s;
    RootView& window = *s.stage.root;
    QImage framed = window.grab().toImage();
    EXPECT_EQ(framed.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(framed.pixelColor(window.width() - 1, window.height() - 1).alpha(), 0);
    EXPECT_EQ(framed.pixelColor(window.width() / 2, 1), QColor(Qt::black));
    EXPECT_EQ(framed.pixelColor(window.width() / 2, 30).alpha(), 255);

    window.showFullScreen();
    drainMainLoop();
    QImage full = window.grab().toImage();
    EXPECT_EQ(full.pixelColor(0, 0), Theme::alt());
}

TEST(WindowConfigurator, TheEdgeBandShowsAResizePointerAndLeavingItRestoresTheWindows)
{
    ConfiguredStage s;
    RootView& window = *s.stage.root;
    struct Case {
        const char* name;
        QPoint at;
        // None: the window's own pointer.
        std::optional<Qt::CursorShape> shape;
    };
    const Case cases[] = {
        { "left edge over the sidebar", { 2, 300 }, Qt::SizeHorCursor },
        { "right edge over the page column", { 977, 300 }, Qt::SizeHorCursor },
        { "top edge over the strip", { 500, 1 }, Qt::SizeVerCursor },
        { "bottom edge", { 500, 697 }, Qt::SizeVerCursor },
        { "top-left corner", { 3, 3 }, Qt::SizeFDiagCursor },
        { "bottom-left corner", { 2, 698 }, Qt::SizeBDiagCursor },
        { "inside the window", { 500, 300 }, std::nullopt },
        { "right edge again", { 979, 100 }, Qt::SizeHorCursor },
        { "just inside the band", { 973, 100 }, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chromeTestMove(window, c.at);
        EXPECT_EQ(window.cursor().shape(), c.shape.value_or(Qt::ArrowCursor));
    }
    chromeTestMove(window, { 0, 300 });
    ASSERT_EQ(window.cursor().shape(), Qt::SizeHorCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&window, &leave);
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);

    // Maximised or in full screen nothing resizes, so no resize pointer shows.
    window.showFullScreen();
    drainMainLoop();
    chromeTestMove(window, { 0, 300 });
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
}

TEST(WindowConfigurator, ThePointerOfEachEdge)
{
    struct Case {
        Qt::Edges edges;
        Qt::CursorShape shape;
    };
    const Case cases[] = {
        { Qt::LeftEdge, Qt::SizeHorCursor },
        { Qt::RightEdge, Qt::SizeHorCursor },
        { Qt::TopEdge, Qt::SizeVerCursor },
        { Qt::BottomEdge, Qt::SizeVerCursor },
        { Qt::LeftEdge | Qt::TopEdge, Qt::SizeFDiagCursor },
        { Qt::RightEdge | Qt::BottomEdge, Qt::SizeFDiagCursor },
        { Qt::RightEdge | Qt::TopEdge, Qt::SizeBDiagCursor },
        { Qt::LeftEdge | Qt::BottomEdge, Qt::SizeBDiagCursor },
        { {}, Qt::ArrowCursor },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.edges));
        EXPECT_EQ(WindowConfigurator::cursorFor(c.edges), c.shape);
    }
}

TEST(WindowConfigurator, TheEdgeBand)
{
    struct Case {
        QPoint at;
        Qt::Edges edges;
    };
    const QSize size(1000, 700);
    const Case cases[] = {
        { { 500, 300 }, {} },
        { { 0, 300 }, Qt::LeftEdge },
        { { 5, 300 }, Qt::LeftEdge },
        { { 6, 300 }, {} },
        { { 994, 300 }, Qt::RightEdge },
        { { 993, 300 }, {} },
        { { 500, 2 }, Qt::TopEdge },
        { { 500, 699 }, Qt::BottomEdge },
        { { 1, 1 }, Qt::LeftEdge | Qt::TopEdge },
        { { 998, 698 }, Qt::RightEdge | Qt::BottomEdge },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.at.x()) + "," + ::testing::PrintToString(c.at.y()));
        EXPECT_EQ(WindowConfigurator::edgesAt(c.at, size), c.edges);
    }
}

TEST(MainWindowOpener, TheFactoryBeforeTheFirstShowTheStoredActionAfter)
{
    MainWindowStage stage;
    stage.root->hide();
    MainWindowOpener opener;
    int made = 0;
    opener.setFallback([&] {
        ++made;
        stage.root->show();
    });
    opener.bridge(*stage.root);
    EXPECT_FALSE(opener.hasOpen());
    opener.openMainWindow();
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(opener.hasOpen());
    stage.root->close();
    EXPECT_FALSE(stage.root->isVisible());
    opener.openMainWindow();
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(stage.root->isVisible());
}

TEST(MainWindowOpener, ANotificationBeforeTheFirstShowSetsUpdatesAndOpensNothing)
{
    MainWindowStage stage;
    stage.root->hide();
    MainWindowOpener opener;
    int made = 0;
    opener.setFallback([&] { ++made; });
    opener.bridge(*stage.root);
    opener.openUpdates(stage.state());
    EXPECT_EQ(stage.state().pane(), Pane::updates);
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(stage.root->isVisible());

    stage.state().setPane(Pane::home);
    stage.root->show();
    stage.root->close();
    opener.openUpdates(stage.state());
    EXPECT_EQ(stage.state().pane(), Pane::updates);
    EXPECT_TRUE(stage.root->isVisible());
    EXPECT_EQ(made, 0);
}

} // namespace
} // namespace tessary
