#include "Foundation/AtomicFile.h"
#include "Polish/PolishService.h"
#include "Shell/ServiceGraphGone.h"
#include "Shell/ServicesTestWorld.h"
#include "WordmereEngine/Cleanup/WordmerePipeline.h"

#include <gmock/gmock.h>

namespace tessary {
namespace {

using ::testing::ElementsAre;
using testing::ServicesTestWorld;

std::vector<PolishTier> tierRows(std::vector<std::pair<std::string, bool>> rows)
{
    std::vector<PolishTier> tiers;
    for (auto& [id, active] : rows) {
        PolishTier tier;
        tier.id = id;
        tier.name = id;
        tier.active = active;
        tiers.push_back(tier);
    }
    return tiers;
}

class SystemServicesTest : public ::testing::Test {
protected:
    ServicesTestWorld world;
};

TEST_F(SystemServicesTest, CreatingTheGraphMakesNoServiceAndEachServiceIsMadeOnce)
{
    auto& graph = world.makeGraph();
    EXPECT_TRUE(world.made().empty());
    EXPECT_EQ(&graph.permissions(), &world.permissions);
    EXPECT_EQ(&graph.llmDownloads(), &world.llmDownloads);

    auto& manager = graph.downloadManager();
    EXPECT_THAT(world.made(), ElementsAre("transcriber", "downloadManager"));
    auto* transcriber = graph.transcriber().get();
    EXPECT_EQ(&graph.downloadManager(), &manager);
    EXPECT_EQ(graph.transcriber().get(), transcriber);

    auto* recorder = graph.recorder().get();
    auto* meter = &graph.levelMeter();
    auto* hotkeys = &graph.hotkeys();
    auto* dictation = &graph.dictation();
    auto* polish = graph.polish().get();
    EXPECT_EQ(graph.recorder().get(), recorder);
    EXPECT_EQ(&graph.levelMeter(), meter);
    EXPECT_EQ(&graph.hotkeys(), hotkeys);
    EXPECT_EQ(&graph.dictation(), dictation);
    EXPECT_EQ(graph.polish().get(), polish);
    EXPECT_EQ(polish->pipeline(), graph.pipeline());
    EXPECT_THAT(world.made(),
        ElementsAre("transcriber", "downloadManager", "recorder", "hotkeys", "dictation", "polish"));
}

TEST_F(SystemServicesTest, ThePipelineHoldsTheVocabularyInRowOrderAndCanBeReplaced)
{
    world.vocabulary.setRows({ VocabRow { .word = "Kestrow" }, VocabRow { .word = "Tessary" } });
    auto& graph = world.makeGraph();
    EXPECT_THAT(graph.pipeline()->vocabulary(), ElementsAre("Kestrow", "Tessary"));

    auto replacement = std::make_shared<wordmere::WordmerePipeline>(std::vector<std::string> { "other" });
    graph.setPipeline(replacement);
    EXPECT_EQ(graph.pipeline(), replacement);
}

struct StartTierCase {
    const char* name;
    std::vector<std::pair<std::string, bool>> rows;
    std::string expected;
};

class SystemServicesStartTierTest : public SystemServicesTest,
                                    public ::testing::WithParamInterface<StartTierCase> { };

TEST_P(SystemServicesStartTierTest, ThePolishServiceStartsWithTheFirstActiveRow)
{
    world.state->setPolishTiers(tierRows(GetParam().rows));
    auto& graph = world.makeGraph();
    EXPECT_EQ(graph.initialActiveTier(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, SystemServicesStartTierTest,
    ::testing::Values(StartTierCase { "noneActive", { { "qwen4b", false }, { "mini", false } }, "qwen4b" },
        StartTierCase { "secondActive", { { "qwen4b", false }, { "mini", true } }, "mini" },
        StartTierCase { "noRows", {}, "qwen4b" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SystemServicesTest, TheManifestIsReadFromTheLlmFolderAndGarbageGivesNone)
{
    AtomicFile::write(world.llm() / TierManifest::fileName, "{ not json");
    {
        auto& graph = world.makeGraph();
        EXPECT_FALSE(graph.polish()->manifest().has_value());
    }

    TierManifest manifest { 1, "qwen4b",
        { { "qwen4b", ManifestTier { .displayName = "Q", .folder = "qwen4b" } } } };
    manifest.save(world.llm() / TierManifest::fileName);
    auto& graph = world.makeGraph();
    ASSERT_TRUE(graph.polish()->manifest().has_value());
    EXPECT_EQ(*graph.polish()->manifest(), manifest);
}

TEST_F(SystemServicesTest, BootstrapTwiceSetsUpTheRecorderAndArmsTheHotkeysOnce)
{
    auto& graph = world.makeGraph();
    graph.bootstrap();
    graph.bootstrap();
    testing::drainMainLoop();

    EXPECT_TRUE(graph.didSetupRecorder());
    EXPECT_TRUE(graph.hotkeys().isInstalled());
    EXPECT_EQ(world.keys.startCount(), 1);
    EXPECT_EQ(std::count(world.made().begin(), world.made().end(), "recorder"), 1);
    EXPECT_TRUE(world.speechStatus.startDownload);
    EXPECT_TRUE(world.speechStatus.pauseDownload);
    EXPECT_TRUE(world.speechStatus.discardDownload);
    EXPECT_TRUE(world.llmDownloads.validateAndCommitTier);
    EXPECT_TRUE(world.llmDownloads.didInstallTier);
}

TEST_F(SystemServicesTest, TheJoinFlagAndTierRequestReachTheTierDownloads)
{
    bool joining = false;
    std::vector<std::string> requested;
    auto environment = world.environment();
    environment.terminationJoinInFlight = [&] { return joining; };
    environment.tierRequest = [&](const std::string& tier) {
        requested.push_back(tier);
        return platform::HttpRequest {};
    };
    SystemServices graph(std::move(environment));
    graph.bootstrap();

    EXPECT_FALSE(world.llmDownloads.isTerminationJoinInFlight());
    joining = true;
    EXPECT_TRUE(world.llmDownloads.isTerminationJoinInFlight());
    world.llmDownloads.modelRequest("qwen4b");
    EXPECT_THAT(requested, ElementsAre("qwen4b"));
}

TEST_F(SystemServicesTest, ATierInstalledDuringSetupIsNotActivated)
{
    std::vector<std::string> activated;
    auto actions = world.state->actions();
    actions.makePolishModelActive = [&](const std::string& tier) { activated.push_back(tier); };
    world.state->setActions(actions);
    auto& graph = world.makeGraph();
    graph.bootstrap();

    world.onboarding.setActive(true);
    world.llmDownloads.didInstallTier("qwen4b");
    EXPECT_TRUE(activated.empty());

    world.onboarding.setActive(false);
    world.llmDownloads.didInstallTier("qwen4b");
    EXPECT_THAT(activated, ElementsAre("qwen4b"));
}

TEST_F(SystemServicesTest, DiscardWithNothingRunningStillDeletesThePartials)
{
    auto& graph = world.makeGraph();
    graph.bootstrap();
    const std::string tier = graph.transcriber()->usesWorkerEngine() ? "parakeet-gguf" : "parakeet";
    auto partial = world.home.path() / "speech-parts" / (tier + "-0123");
    std::filesystem::create_directories(partial);
    AtomicFile::write(partial / "part-0", "bytes");

    world.speechStatus.discardDownload();
    EXPECT_FALSE(std::filesystem::exists(partial));
    EXPECT_FALSE(graph.downloadManager().discardWhenStopped());
}

TEST_F(SystemServicesTest, HooksCalledAfterTheGraphIsGoneDoNothingOrThrow)
{
    world.makeGraph().bootstrap();
    world.graph.reset();

    EXPECT_NO_THROW(world.speechStatus.startDownload());
    EXPECT_NO_THROW(world.speechStatus.pauseDownload());
    EXPECT_NO_THROW(world.speechStatus.discardDownload());
    EXPECT_NO_THROW(world.llmDownloads.didInstallTier("qwen4b"));
    auto validation
        = world.llmDownloads.validateAndCommitTier("qwen4b", RemoteTier {}, world.home.path(), [] {});
    EXPECT_THROW(
        testing::runOnMain([&]() -> Async<void> { co_await std::move(validation); }), ServiceGraphGone);
}

} // namespace
} // namespace tessary
