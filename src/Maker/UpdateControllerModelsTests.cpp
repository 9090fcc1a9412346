#include "Maker/UpdateControllerTestWorld.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tessary {
namespace {

using testing::UpdateControllerTestWorld;
using IDs = UpdateController::IDs;

RemoteManifest offering(std::map<std::string, std::string> versions)
{
    RemoteManifest manifest;
    manifest.schema = 1;
    for (auto& [tier, version] : versions) {
        manifest.tiers[tier].version = version;
        manifest.tiers[tier].key = "tiers/" + tier;
    }
    return manifest;
}

TierManifest installing(std::map<std::string, std::string> versions)
{
    TierManifest manifest;
    manifest.defaultTier = "qwen4b";
    for (auto& [tier, version] : versions) {
        manifest.tiers[tier].version = version;
        manifest.tiers[tier].folder = tier;
    }
    return manifest;
}

TEST(ModelReleaseComparisonTests, ClassifiesOfferedTiers)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> remote;
        std::map<std::string, std::string> installed;
        IDs updates;
        IDs newModels;
    };
    const Case cases[] = {
        { "newer offered", { { "qwen4b", "3" } }, { { "qwen4b", "2" } }, { "qwen4b" }, {} },
        { "older offered", { { "qwen4b", "1" } }, { { "qwen4b", "2" } }, { "qwen4b" }, {} },
        { "same version", { { "qwen4b", "2" } }, { { "qwen4b", "2" } }, {}, {} },
        { "default not installed", { { "qwen4b", "2" } }, {}, {}, {} },
        { "other tier not installed", { { "qwen8b", "1" } }, {}, {}, { "qwen8b" } },
        { "no longer offered by the service", {}, { { "qwen4b", "2" } }, {}, {} },
        { "offered only by the service", { { "mystery", "1" } }, {}, {}, {} },
        { "installed but not offered by the app", { { "old", "2" } }, { { "old", "1" } }, {}, {} },
    };
    for (const auto& c : cases) {
        auto releases = UpdateController::classifyModelReleases(
            { "qwen4b", "qwen8b" }, "qwen4b", c.remote, c.installed);
        EXPECT_EQ(releases.updates, c.updates) << c.name;
        EXPECT_EQ(releases.newModels, c.newModels) << c.name;
    }
}

TEST(ModelReleaseComparisonTests, InstalledDeployedTiersAreCompared)
{
    struct Case {
        const char* name;
        std::string offered;
        std::optional<std::string> installed;
        bool deployed;
        IDs updates;
    };
    const Case cases[] = {
        { "v3 over v2", "3", "2", true, { "qwen4b" } },
        { "v4 over v2", "4", "2", true, { "qwen4b" } },
        { "current", "2", "2", true, {} },
        { "listed but its folder incomplete", "3", "2", false, {} },
        { "not installed", "3", std::nullopt, false, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateControllerTestWorld world;
        world.manifest = offering({ { "qwen4b", c.offered }, { "unknown-tier", "1" } });
        if (c.installed) {
            world.tierManifest = installing({ { "qwen4b", *c.installed } });
        }
        if (c.deployed) {
            world.deployed.insert("qwen4b");
        }
        auto controller = world.start();
        EXPECT_EQ(controller->modelUpdatesAvailable(), c.updates);
        EXPECT_TRUE(controller->newModelsAvailable().empty());
        EXPECT_EQ(controller->showsModelUpdate(), !c.updates.empty());
    }
}

TEST(ModelReleaseComparisonTests, NoManifestLeavesTheSetsAlone)
{
    UpdateControllerTestWorld world;
    world.tierManifest = installing({ { "qwen4b", "2" } });
    auto controller = world.start();
    QSignalSpy updates(controller.get(), &UpdateController::modelUpdatesAvailableChanged);
    controller->refreshModelDiff();
    EXPECT_EQ(updates.count(), 0);
    EXPECT_EQ(world.tierManifestReads, 0);
}

TEST(ModelReleaseComparisonTests, EveryRefreshNotifiesEvenWhenUnchanged)
{
    UpdateControllerTestWorld world;
    world.manifest = offering({ { "qwen4b", "3" } });
    auto controller = world.start();
    QSignalSpy updates(controller.get(), &UpdateController::modelUpdatesAvailableChanged);
    QSignalSpy newModels(controller.get(), &UpdateController::newModelsAvailableChanged);
    controller->refreshModelDiff();
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(newModels.count(), 1);
}

TEST(ModelReleaseComparisonTests, TheInstalledManifestIsReadAgainOnlyWhenTheReadyTiersChange)
{
    UpdateControllerTestWorld world;
    world.manifest = offering({ { "qwen4b", "3" } });
    auto controller = world.start();
    EXPECT_EQ(world.tierManifestReads, 1);
    EXPECT_TRUE(controller->modelUpdatesAvailable().empty());

    world.tierManifest = installing({ { "qwen4b", "2" } });
    world.deployed.insert("qwen4b");
    controller->refreshModelDiff();
    EXPECT_EQ(world.tierManifestReads, 1) << "the failed first read stays cached";
    EXPECT_TRUE(controller->modelUpdatesAvailable().empty());

    TierDownloadState downloading;
    downloading.phase = TierDownloadState::Phase::downloading();
    world.downloads.setState("qwen4b", downloading);
    world.settle();
    EXPECT_EQ(world.tierManifestReads, 1) << "progress without a new ready tier reads nothing";

    TierDownloadState ready;
    ready.phase = TierDownloadState::Phase::ready();
    world.downloads.setState("qwen4b", ready);
    EXPECT_EQ(world.tierManifestReads, 1) << "the reaction is queued";
    world.settle();
    EXPECT_EQ(world.tierManifestReads, 2);
    EXPECT_EQ(controller->modelUpdatesAvailable(), IDs { "qwen4b" });

    world.downloads.setState("qwen4b", ready);
    world.settle();
    EXPECT_EQ(world.tierManifestReads, 2);

    controller->dropCachedLocalManifest();
    world.tierManifest = installing({ { "qwen4b", "3" } });
    controller->refreshModelDiff();
    EXPECT_EQ(world.tierManifestReads, 3);
    EXPECT_TRUE(controller->modelUpdatesAvailable().empty());
}

TEST(ModelReleaseComparisonTests, ATierReadyAfterTheControllerIsGoneReadsNothing)
{
    UpdateControllerTestWorld world;
    world.manifest = offering({ { "qwen4b", "3" } });
    auto controller = world.start();
    TierDownloadState ready;
    ready.phase = TierDownloadState::Phase::ready();
    world.downloads.setState("qwen4b", ready);
    controller.reset();
    world.settle();
    EXPECT_EQ(world.tierManifestReads, 1);
}

TEST(ModelReleaseComparisonTests, StartingATierDownload)
{
    struct Case {
        const char* name;
        std::string tier;
        std::optional<RemoteManifest> inMemory;
        std::optional<RemoteManifest> served;
        std::optional<std::string> answer;
        int fetches;
        bool requested;
    };
    const std::optional<std::string> unreachable = UpdateController::unreachableServerText;
    const Case cases[] = {
        { "not offered", "qwen9b", offering({ { "qwen9b", "1" } }), offering({ { "qwen9b", "1" } }),
            UpdateController::unavailableModelText, 0, false },
        { "in memory", "qwen4b", offering({ { "qwen4b", "3" } }), std::nullopt, std::nullopt, 0, true },
        { "offline without a manifest", "qwen4b", std::nullopt, std::nullopt, unreachable, 1, false },
        { "fetched", "qwen4b", std::nullopt, offering({ { "qwen4b", "3" } }), std::nullopt, 1, true },
        { "missing from both", "qwen4b", offering({ { "other", "1" } }), offering({ { "other", "2" } }),
            unreachable, 1, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateControllerTestWorld world;
        auto controller = world.start(false);
        if (c.inMemory) {
            controller->setLastRemoteManifest(*c.inMemory);
        }
        world.manifest = c.served;
        auto answer = testing::runOnMain([&] { return controller->startTierDownload(c.tier); });
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(world.manifestFetches, c.fetches);
        ASSERT_EQ(world.downloads.requested.size(), c.requested ? 1u : 0u);
        if (c.requested) {
            EXPECT_EQ(world.downloads.requested[0].first, c.tier);
            EXPECT_EQ(world.downloads.requested[0].second.version, "3");
        }
        if (c.served && c.fetches > 0) {
            EXPECT_EQ(controller->lastRemoteManifest(), c.served) << "a fetched manifest is kept";
        }
    }
}

} // namespace
} // namespace tessary
