#include "Pages/LiveModelsPageSourcesTestWorld.h"
#include "support/MainLoop.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tessary {
namespace {

using LiveTestPhase = ModelsPageSources::TierState::Phase;
using LiveTestEvent = ModelDeliveryEvent;

RemoteTier liveTestTier(std::string version)
{
    return { .version = std::move(version), .key = "k", .bytes = 100, .sha256 = "ab" };
}

class LiveModelsPageSourcesTest : public ::testing::Test {
protected:
    const ModelsPageSources::TierState* state(const std::string& tier) const
    {
        auto found = world.sources.states().find(tier);
        return found == world.sources.states().end() ? nullptr : &found->second;
    }
    void deliver(LiveTestEvent event)
    {
        ASSERT_FALSE(world.deliveries.empty());
        world.deliveries.back()(std::move(event));
    }

    testing::LiveModelsPageSourcesTestWorld world;
};

TEST_F(LiveModelsPageSourcesTest, StatesFollowTheDownloadManager)
{
    QSignalSpy changed(&world.sources, &ModelsPageSources::statesChanged);
    EXPECT_TRUE(world.sources.states().empty());
    world.manager.download("qwen4b", liveTestTier("2"));
    ASSERT_NE(state("qwen4b"), nullptr);
    EXPECT_EQ(state("qwen4b")->phase, LiveTestPhase::of(LiveTestPhase::Kind::downloading));
    EXPECT_EQ(state("qwen4b")->caption, LLMDownloadManager::connectingText);
    EXPECT_EQ(state("qwen4b")->totalBytes, 100);
    int afterStart = static_cast<int>(changed.count());
    EXPECT_GE(afterStart, 1);

    deliver({ LiveTestEvent::Progress { 40, 100 } });
    EXPECT_GT(changed.count(), afterStart) << "a progress tick is signalled too";
    EXPECT_EQ(state("qwen4b")->bytesDownloaded, 40);
    EXPECT_DOUBLE_EQ(state("qwen4b")->progress, 0.4);

    world.sources.cancelDownload("qwen4b");
    testing::drainMainLoop();
    ASSERT_NE(state("qwen4b"), nullptr);
    EXPECT_EQ(state("qwen4b")->phase, LiveTestPhase::paused(LLMDownloadManager::pausedText));

    world.sources.discardDownload("qwen4b");
    testing::pumpUntil([&] { return state("qwen4b") == nullptr; });
    EXPECT_EQ(state("qwen4b"), nullptr) << "a discarded tier has no state";

    world.manager.download("qwen4b", liveTestTier("2"));
    deliver({ LiveTestEvent::Failed { "The model server refused the download.", std::nullopt } });
    ASSERT_NE(state("qwen4b"), nullptr);
    EXPECT_EQ(state("qwen4b")->phase, LiveTestPhase::failed("The model server refused the download."));
}

TEST_F(LiveModelsPageSourcesTest, TheDiffReadsTheInstalledTiersAgainOnlyAfterTheCacheIsCleared)
{
    QSignalSpy sets(&world.sources, &ModelsPageSources::modelSetsChanged);
    QSignalSpy remoteChanged(&world.sources, &ModelsPageSources::remoteManifestChanged);
    world.installAt("qwen4b", "1");
    world.sources.refreshModelDiff();
    EXPECT_EQ(sets.count(), 0) << "no diff without a remote manifest";

    RemoteManifest remote;
    remote.tiers["qwen4b"] = liveTestTier("2");
    world.sources.setLastRemoteManifest(remote);
    EXPECT_EQ(remoteChanged.count(), 1);
    EXPECT_EQ(world.sources.lastRemoteManifest(), std::optional<RemoteManifest>(remote));
    world.sources.refreshModelDiff();
    EXPECT_GE(sets.count(), 1);
    EXPECT_EQ(world.sources.modelUpdatesAvailable(), ModelsPageSources::TierIDs { "qwen4b" });
    EXPECT_TRUE(world.sources.newModelsAvailable().empty()) << "the default tier is never a new model";
    int reads = world.updates.tierManifestReads;

    world.installAt("qwen4b", "2");
    world.sources.refreshModelDiff();
    EXPECT_EQ(world.updates.tierManifestReads, reads) << "the cached installed tiers";
    EXPECT_EQ(world.sources.modelUpdatesAvailable(), ModelsPageSources::TierIDs { "qwen4b" });

    world.sources.clearCachedLocalManifest();
    world.sources.refreshModelDiff();
    EXPECT_EQ(world.updates.tierManifestReads, reads + 1);
    EXPECT_TRUE(world.sources.modelUpdatesAvailable().empty());
    EXPECT_FALSE(world.sources.previewModelAvailable()) << "not a review build";
    EXPECT_FALSE(world.sources.previewNewModelAvailable());
}

TEST_F(LiveModelsPageSourcesTest, StartingADownloadAnswersWhatTheControllerSays)
{
    auto start = [this](std::string tier) {
        return testing::runOnMain(world.sources.startTierDownload(std::move(tier)));
    };
    EXPECT_EQ(start("ghost"), std::optional<std::string>(UpdateController::unavailableModelText));
    EXPECT_EQ(start("qwen4b"), std::optional<std::string>(UpdateController::unreachableServerText))
        << "no manifest known and the fetch fails";

    RemoteManifest remote;
    remote.tiers["qwen4b"] = liveTestTier("2");
    world.sources.setLastRemoteManifest(remote);
    EXPECT_EQ(start("qwen4b"), std::nullopt);
    EXPECT_EQ(world.deliveries.size(), 1u) << "the download manager started the delivery";
    ASSERT_NE(state("qwen4b"), nullptr);
    EXPECT_EQ(state("qwen4b")->phase, LiveTestPhase::of(LiveTestPhase::Kind::downloading));
}

} // namespace
} // namespace tessary
