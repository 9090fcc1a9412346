#include "Foundation/AtomicFile.h"
#include "Shell/MenuBarItem.h"
#include "Shell/ServicesTestWorld.h"
#include "Speech/GGUFParakeetWorker.h"
#include "Speech/RunningSpeechModel.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

using testing::ServicesTestWorld;

class MenuBarServiceFactsTest : public ::testing::Test {
protected:
    MenuBarServiceFactsTest() { world.audio.setAuthorization(platform::MicrophoneAuthorization::authorized); }

    // Re-reads the grants, as an application activation does, until the monitor has the answer.
    void recheckPermissions()
    {
        world.permissions.handleApplicationActivated();
        testing::drainMainLoop();
        testing::pumpUntil([&] { return world.permissions.refreshesPending() == 0; });
    }

    ServicesTestWorld world;
};

TEST_F(MenuBarServiceFactsTest, AGoneGraphGivesNoFacts)
{
    QPointer<SystemServices> services(&world.makeGraph());
    world.graph.reset();
    EXPECT_FALSE(menuBarServiceFacts(services).has_value());
}

TEST_F(MenuBarServiceFactsTest, FollowTheGrantsTheKeysAndTheModelsOnDisk)
{
    QPointer<SystemServices> services(&world.makeGraph());
    recheckPermissions();
    auto facts = menuBarServiceFacts(services);
    ASSERT_TRUE(facts);
    EXPECT_FALSE(facts->microphoneMissing);
    EXPECT_EQ(facts->hotkeyStatus, HotkeyManager::Status::inactive);
    EXPECT_FALSE(facts->speechModelInstalled);
    EXPECT_FALSE(facts->speechModelDownloading);
    EXPECT_EQ(facts->activeTier, world.graph->initialActiveTier());
    EXPECT_FALSE(facts->cleanupModelInstalled) << "no manifest of installed tiers";

    world.audio.setAuthorization(platform::MicrophoneAuthorization::noInput);
    recheckPermissions();
    world.graph->bootstrap();
    testing::drainMainLoop();
    AtomicFile::write(GGUFParakeetWorker::modelURL(world.build), "model");
    facts = menuBarServiceFacts(services);
    ASSERT_TRUE(facts);
    EXPECT_TRUE(facts->microphoneMissing);
    EXPECT_EQ(facts->hotkeyStatus, HotkeyManager::Status::active);
    EXPECT_TRUE(facts->speechModelInstalled);
    EXPECT_EQ(facts->speechModelName, RunningSpeechModel::parakeetName)
        << "a model file that is no descriptor";
}

} // namespace
} // namespace tessary
