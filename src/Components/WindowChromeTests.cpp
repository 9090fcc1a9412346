#include "App/OnboardingStatus.h"
#include "Components/IconButton.h"
#include "Components/MainWindowOpener.h"
#include "Components/MainWindowTestStage.h"
#include "Components/NativeWindowChrome.h"
#include "Components/TopBezel.h"
#include "Components/WindowConfigurator.h"

#include <QApplication>
#include <QLabel>
#include <QRegion>
#include <gtest/gtest.h>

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
    WindowConfigurator configurator { stage.ticker, stage.state(), stage.updates, onboarding };
};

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
