#include "Components/KitTestStage.h"
#include "Components/KitTestState.h"
#include "Delivery/SegmentedArtifactDownload.h"
#include "Delivery/SpeechModelStatus.h"
#include "Maker/GateClient.h"
#include "Pages/FakeModelsPageSources.h"
#include "Pages/LiveModelsPageSourcesTestWorld.h"
#include "Pages/ModelRow.h"
#include "Pages/ModelsView.h"
#include "support/GateService.h"
#include "support/TemporaryFolder.h"

#include <QAbstractButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace tessary {
namespace {

constexpr const char* modelsServedManifest = R"({"schema":1,"defaultTier":"qwen4b",
  "tiers":{"qwen4b":{"version":"2","key":"k4","bytes":2000000000,"sha256":"ab","unpackedBytes":1310000000},
           "qwen2b":{"version":"1","key":"k2","bytes":900000000,"sha256":"cd"}},
  "parakeet":{"version":"3","key":"p","bytes":400000000,"sha256":"ef","unpackedBytes":612400000}})";

// The models page asking the real client of the maker's service, served on 127.0.0.1.
class ModelsViewServiceTest : public ::testing::Test {
protected:
    ModelsViewServiceTest()
    {
        ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
        build.TSFastBuild = true;
        build.TSReviewModelRoot = (home.path() / "models").string();
        test.state.setPolishTiers({ { .id = "qwen4b", .name = "D1 Azu", .diskGB = 2.161, .active = true },
            { .id = "qwen2b", .name = "D1 Mini", .diskGB = 1.24 } });
        speech.startDownload = [] {};
    }
    ~ModelsViewServiceTest() override
    {
        delete page;
        testing::drainMainLoop();
        ::unsetenv("XDG_DATA_HOME");
    }

    void open()
    {
        auto* layout = new QVBoxLayout(&stage.root);
        page = new ModelsView(stage.ticker, test.state,
            { speech, gate, segments, sources, [] { return false; }, false, build });
        layout->addWidget(page);
        stage.show();
        testing::pumpUntil([this] { return page->hasAppeared(); });
    }
    QString status(const std::string& tier) const
    {
        return page->findChild<ModelRow*>(QString::fromStdString("models.tier." + tier))->status();
    }
    QString speechStatus() const
    {
        for (auto* row : page->findChildren<ModelRow*>()) {
            if (row->objectName().isEmpty()) {
                return row->status();
            }
        }
        return {};
    }

    testing::GateService service;
    testing::TemporaryFolder home;
    BuildInfo build;
    testing::KitStage stage { { 1000, 700 } };
    testing::KitTestState test { stage.clock };
    SpeechModelStatus speech;
    GateClient gate { service.baseURL() };
    SegmentedArtifactDownload segments { home.path() / "parts", home.path() / "tmp" };
    FakeModelsPageSources sources;
    ModelsView* page = nullptr;
};

TEST_F(ModelsViewServiceTest, TheFetchedManifestGivesTheSizesAndADiff)
{
    service.answerManifest({ 200, modelsServedManifest });
    open();
    EXPECT_EQ(service.manifestRequests(), 1);
    ASSERT_TRUE(sources.lastRemoteManifest().has_value());
    EXPECT_EQ(sources.lastRemoteManifest()->tiers.size(), 2u);
    EXPECT_EQ(sources.count("refreshDiff"), 1);
    EXPECT_EQ(status("qwen4b"), "Disk size 1.3 GB");
    EXPECT_EQ(status("qwen2b"), "Disk size \u22481.2 GB") << "no unpacked size served";
    EXPECT_EQ(speechStatus(), "Disk size 612 MB");
}

TEST_F(ModelsViewServiceTest, AFailedFetchChangesAndShowsNothing)
{
    RemoteManifest earlier;
    earlier.tiers["qwen4b"].unpackedBytes = 965'000'000;
    sources.setLastRemoteManifest(earlier);
    service.answerManifest({ 500, R"({"error":"down"})" });
    open();
    EXPECT_EQ(service.manifestRequests(), 1);
    EXPECT_EQ(sources.lastRemoteManifest(), std::optional<RemoteManifest>(earlier));
    EXPECT_EQ(sources.count("refreshDiff"), 0);
    EXPECT_FALSE(test.state.toast().has_value());
    EXPECT_EQ(status("qwen4b"), "Disk size 965 MB");
    EXPECT_EQ(speechStatus(), "Disk size 483 MB");
}

// The same page over the live sources: the update controller takes the fetched manifest and its diff offers
// the installed default tier's newer version.
class ModelsViewLiveServiceTest : public ::testing::Test {
protected:
    ModelsViewLiveServiceTest()
    {
        ::setenv("XDG_DATA_HOME", world.home.path().c_str(), 1);
        build.TSFastBuild = true;
        build.TSReviewModelRoot = (world.home.path() / "models").string();
        test.state.setPolishTiers({ { .id = "qwen4b", .name = "D1 Azu", .diskGB = 2.161, .active = true } });
        installOnDisk("qwen4b");
        world.installAt("qwen4b", "1");
    }
    ~ModelsViewLiveServiceTest() override
    {
        delete page;
        testing::drainMainLoop();
        ::unsetenv("XDG_DATA_HOME");
    }

    void installOnDisk(const std::string& tier)
    {
        auto llm = world.home.path() / "models" / "llm";
        std::filesystem::create_directories(llm / tier);
        std::ofstream(llm / tier / "config.json") << "{}";
        std::ofstream(llm / tier / "model.safetensors") << "weights";
        std::ofstream(llm / tier / "system-prompts.json") << R"({"general":"g","casual":"c","formal":"f"})";
        TierManifest manifest;
        manifest.defaultTier = "qwen4b";
        manifest.tiers[tier] = ManifestTier { .displayName = tier, .folder = tier, .version = "1" };
        manifest.save(llm / TierManifest::fileName);
    }
    void open()
    {
        auto* layout = new QVBoxLayout(&stage.root);
        page = new ModelsView(stage.ticker, test.state,
            { speech, gate, segments, world.sources, [] { return false; }, false, build });
        layout->addWidget(page);
        stage.show();
        testing::pumpUntil([this] { return page->hasAppeared(); });
    }
    QAbstractButton* updateButton() const
    {
        for (auto* button : page->findChildren<QAbstractButton*>()) {
            if (button->text() == "Download update") {
                return button;
            }
        }
        return nullptr;
    }

    testing::GateService service;
    testing::LiveModelsPageSourcesTestWorld world;
    BuildInfo build;
    testing::KitStage stage { { 1000, 700 } };
    testing::KitTestState test { stage.clock };
    SpeechModelStatus speech;
    GateClient gate { service.baseURL() };
    SegmentedArtifactDownload segments { world.home.path() / "parts", world.home.path() / "tmp" };
    ModelsView* page = nullptr;
};

TEST_F(ModelsViewLiveServiceTest, TheFetchedManifestReachesTheControllerAndItsDiffShows)
{
    service.answerManifest({ 200, modelsServedManifest });
    open();
    ASSERT_TRUE(world.controller->lastRemoteManifest().has_value());
    EXPECT_EQ(world.controller->modelUpdatesAvailable(), UpdateController::IDs { "qwen4b" });
    ASSERT_TRUE(page->isDeployed(test.state.polishTiers()[0]));
    EXPECT_NE(updateButton(), nullptr) << "the installed version 1 is older than the served 2";
    EXPECT_EQ(page->tierStatus(test.state.polishTiers()[0]), "Disk size 1.3 GB");
}

TEST_F(ModelsViewLiveServiceTest, AFailedFetchLeavesTheControllerAsItWas)
{
    service.answerManifest({ 500, R"({"error":"down"})" });
    open();
    EXPECT_EQ(service.manifestRequests(), 1);
    EXPECT_FALSE(world.controller->lastRemoteManifest().has_value());
    EXPECT_TRUE(world.controller->modelUpdatesAvailable().empty());
    EXPECT_EQ(updateButton(), nullptr);
    EXPECT_FALSE(test.state.toast().has_value());
}

} // namespace
} // namespace tessary
