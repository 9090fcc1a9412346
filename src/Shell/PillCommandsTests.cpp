#include "Audio/SoundCues.h"
#include "Pill/FakeAnnouncer.h"
#include "Pill/PillController.h"
#include "Pill/PillWindow.h"
#include "Platform/Appearance/FakeAppearance.h"
#include "Platform/Overlay/FakeOverlayPanel.h"
#include "Platform/Overlay/FakePointerMonitor.h"
#include "Platform/Overlay/FakeScreenLayout.h"
#include "Platform/Sound/FakeCuePlayer.h"
#include "Shell/LiveEngineActions.h"
#include "Shell/ServicesTestWorld.h"
#include "Theme/FrameTicker.h"

#include <gmock/gmock.h>

namespace tessary {
namespace {

using testing::ServicesTestWorld;

// The live table with a pill window on fake desktop layers around a controller.
class PillCommandsTest : public ::testing::Test {
protected:
    PillCommandsTest()
    {
        screens.setScreens({ { { 0, 0, 1280, 1024 }, { 0, 0, 1280, 994 }, true } });
        window.install(controller);
        auto environment = world.environment();
        environment.pillWindow = [this] { return &window; };
        environment.pillController = [this] { return &controller; };
        world.graph = std::make_unique<SystemServices>(std::move(environment));
        actions = LiveEngineActions::make(*world.state, *world.graph);
        testing::drainMainLoop();
    }

    ~PillCommandsTest() override { testing::drainMainLoop(); }

    ServicesTestWorld world;
    platform::FakeCuePlayer player;
    SoundCues cues { player, *world.state };
    FakeAnnouncer announcer;
    PillController controller { { world.clock, cues, world.pasteboard, announcer, world.onboarding,
        world.settings, BuildInfo {} } };
    platform::FakeOverlayPanel panel;
    platform::FakePointerMonitor pointer;
    platform::FakeScreenLayout screens;
    platform::FakeAppearance appearance;
    FrameTicker ticker { world.clock };
    PillWindow window { { panel, pointer, screens, appearance, ticker }, [] { return true; } };
    EngineActions actions;
};

TEST_F(PillCommandsTest, VisibilityShowsOrHidesThePanelAndIsStored)
{
    actions.setPillVisibility(false);
    EXPECT_FALSE(world.state->pillVisible());
    EXPECT_FALSE(panel.isVisible());

    const int fronts = panel.ordersFront();
    actions.setPillVisibility(true);
    EXPECT_TRUE(world.state->pillVisible());
    EXPECT_TRUE(panel.isVisible());
    EXPECT_GT(panel.ordersFront(), fronts);
}

TEST_F(PillCommandsTest, RestHiddenReachesTheControllerAndIsStored)
{
    actions.setPillRestHidden(true);
    EXPECT_TRUE(world.state->pillRestHidden());
    EXPECT_TRUE(controller.restHidden());
    actions.setPillRestHidden(false);
    EXPECT_FALSE(controller.restHidden());
}

} // namespace
} // namespace tessary
