#include "Foundation/AtomicFile.h"
#include "Shell/LiveEngineActions.h"
#include "Shell/ServicesTestWorld.h"

#include <QGuiApplication>
#include <gmock/gmock.h>

namespace tessary {
namespace {

namespace fs = std::filesystem;
using testing::ServicesTestWorld;

// The live table over the user's XDG autostart entry in a configuration home of the test.
class LoginItemCommandsTest : public ::testing::Test {
protected:
    LoginItemCommandsTest()
    {
        actions = LiveEngineActions::make(*world.state, world.makeGraph());
        QObject::connect(world.state.get(), &AppState::launchAtLoginChanged,
            [this] { shown.push_back(world.state->launchAtLogin()); });
    }

    void settle()
    {
        testing::pumpUntil([&] { return !world.state->isChangingLoginItem(); });
        testing::drainMainLoop();
    }

    fs::path entry() const { return world.autostart->entryFile(); }

    ServicesTestWorld world;
    EngineActions actions;
    std::vector<bool> shown;
};

TEST_F(LoginItemCommandsTest, SwitchingOnWritesTheAutostartEntry)
{
    actions.setLaunchAtLogin(true);
    EXPECT_TRUE(world.state->isChangingLoginItem());
    settle();
    EXPECT_TRUE(fs::exists(entry()));
    EXPECT_TRUE(world.state->launchAtLogin());
    EXPECT_FALSE(world.state->toast());

    actions.setLaunchAtLogin(false);
    settle();
    EXPECT_EQ(world.autostart->status(), platform::LoginItemState::notRegistered);
    EXPECT_FALSE(world.state->launchAtLogin());
}

TEST_F(LoginItemCommandsTest, OfTwoQuickTogglesOnlyTheSecondDecides)
{
    actions.setLaunchAtLogin(true);
    actions.setLaunchAtLogin(false);
    settle();
    EXPECT_EQ(world.autostart->status(), platform::LoginItemState::notRegistered);
    EXPECT_FALSE(world.state->launchAtLogin());
    // The first request's outcome, switched on, is never shown.
    EXPECT_EQ(shown, (std::vector<bool> { true, false, false }));
}

TEST_F(LoginItemCommandsTest, ARefusedChangeShowsTheActualState)
{
    fs::create_directories(entry().parent_path().parent_path());
    AtomicFile::write(entry().parent_path(), "not a folder");
    actions.setLaunchAtLogin(true);
    settle();
    EXPECT_FALSE(world.state->launchAtLogin());
    EXPECT_EQ(world.state->toast(), "Couldn't change login item, check your desktop's settings");
}

TEST_F(LoginItemCommandsTest, AnEntryRemovedOutsideIsNoticedOnActivationWithoutAToast)
{
    actions.setLaunchAtLogin(true);
    settle();
    ASSERT_TRUE(world.state->launchAtLogin());
    fs::remove(entry());

    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    testing::pumpUntil([&] { return !world.state->launchAtLogin(); });
    EXPECT_FALSE(world.state->toast());
    EXPECT_EQ(world.settings.value("wm.launchAtLogin"), std::optional<SettingValue>(false));
}

TEST_F(LoginItemCommandsTest, ActivationLeavesAChangeInProgressAlone)
{
    world.state->setIsChangingLoginItem(true);
    world.state->setLaunchAtLogin(true);
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    testing::drainMainLoop();
    EXPECT_TRUE(world.state->launchAtLogin());
}

} // namespace
} // namespace tessary
