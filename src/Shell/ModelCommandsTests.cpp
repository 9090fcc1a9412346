#include "Foundation/AtomicFile.h"
#include "Polish/PolishService.h"
#include "Shell/LiveEngineActions.h"
#include "Shell/ServicesTestWorld.h"

#include <gmock/gmock.h>

namespace tessary {
namespace {

namespace fs = std::filesystem;
using testing::ServicesTestWorld;

constexpr const char* deleteFailed = "Couldn't delete that model \u2014 check disk permissions";

PolishTier row(std::string id, bool active)
{
    PolishTier tier;
    tier.id = id;
    tier.name = id;
    tier.installed = true;
    tier.active = active;
    return tier;
}

std::vector<bool> activeFlags(const AppState& state)
{
    std::vector<bool> flags;
    for (const auto& tier : state.polishTiers()) {
        flags.push_back(tier.active);
    }
    return flags;
}

// A data home whose llm folder holds complete tier folders and their manifest.
class ModelCommandsTest : public ::testing::Test {
protected:
    fs::path completeTier(const fs::path& directory)
    {
        fs::create_directories(directory);
        AtomicFile::write(directory / "config.json", "{}");
        AtomicFile::write(directory / "model.safetensors", "weights");
        AtomicFile::write(directory / "system-prompts.json",
            R"({"general": "Tidy.", "formal": "Formal.", "casual": "Casual.", "selectionPolish": "Polish."})");
        return directory;
    }

    // Lists the tier in the manifest in `folder`, relative to the llm folder.
    void list(const std::string& tier, const std::string& folder)
    {
        manifest.defaultTier = "qwen4b";
        manifest.tiers[tier] = ManifestTier { .displayName = tier, .folder = folder, .version = "1" };
        manifest.save(manifestFile());
    }

    fs::path manifestFile() const { return world.llm() / TierManifest::fileName; }

    void build(std::vector<PolishTier> rows)
    {
        world.state->setPolishTiers(std::move(rows));
        world.state->persist();
        actions = LiveEngineActions::make(*world.state, world.makeGraph());
        world.state->setToast(std::nullopt);
    }

    std::optional<std::string> toast() const { return world.state->toast(); }

    void settleActivation()
    {
        testing::pumpUntil([&] { return !world.state->activatingTierID(); });
        testing::drainMainLoop();
    }

    ServicesTestWorld world;
    TierManifest manifest;
    EngineActions actions;
};

TEST_F(ModelCommandsTest, ATierTheCatalogueDoesNotOfferIsRefusedAndChangesNothing)
{
    completeTier(world.llm() / "qwen4b");
    list("qwen4b", "qwen4b");
    build({ row("qwen4b", true) });
    actions.makePolishModelActive("qwen9b");
    EXPECT_EQ(toast(), "That model isn't available yet");
    EXPECT_EQ(activeFlags(*world.state), std::vector<bool> { true });
    EXPECT_FALSE(world.state->activatingTierID());
}

TEST_F(ModelCommandsTest, AWarmActivationKeepsTheTier)
{
    completeTier(world.llm() / "qwen4b");
    list("qwen4b", "qwen4b");
    build({ row("qwen4b", false) });
    actions.makePolishModelActive("qwen4b");
    EXPECT_EQ(world.state->activatingTierID(), "qwen4b");
    EXPECT_EQ(activeFlags(*world.state), std::vector<bool> { true });
    settleActivation();
    EXPECT_EQ(activeFlags(*world.state), std::vector<bool> { true });
    EXPECT_FALSE(toast());
}

struct FailedActivationCase {
    const char* name;
    bool previouslyActive;
    std::vector<bool> rowsAfter;
};

class FailedActivationTest : public ModelCommandsTest,
                             public ::testing::WithParamInterface<FailedActivationCase> { };

TEST_P(FailedActivationTest, RollsBackToThePreviousTierOrToNone)
{
    completeTier(world.llm() / "qwen4b");
    list("qwen4b", "qwen4b");
    build({ row("qwen4b", GetParam().previouslyActive) });
    world.languageModel->failNextLoad("broken weights");
    actions.makePolishModelActive("qwen4b");
    settleActivation();
    EXPECT_EQ(toast(), "Couldn't load that model \u2014 try downloading it again");
    EXPECT_EQ(activeFlags(*world.state), GetParam().rowsAfter);
}

INSTANTIATE_TEST_SUITE_P(Previous, FailedActivationTest,
    ::testing::Values(FailedActivationCase { "withPrevious", true, { true } },
        FailedActivationCase { "withoutPrevious", false, { false } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModelCommandsTest, ANewerActivationOwnsTheOutcome)
{
    completeTier(world.llm() / "qwen4b");
    list("qwen4b", "qwen4b");
    build({ row("qwen4b", false) });
    world.languageModel->failNextLoad("broken weights");
    actions.makePolishModelActive("qwen4b");
    world.state->setActivatingTierID("newer");
    testing::pumpUntil([&] {
        return !world.languageModel->loads().empty() && !world.graph->polish()->engineLock().isBusy();
    });
    testing::drainMainLoop();
    EXPECT_EQ(world.state->activatingTierID(), "newer");
    EXPECT_EQ(activeFlags(*world.state), std::vector<bool> { true });
    EXPECT_FALSE(toast());
}

TEST_F(ModelCommandsTest, DeletingTheOnlyTierSwitchesPolishingOff)
{
    auto folder = completeTier(world.llm() / "qwen4b");
    list("qwen4b", "qwen4b");
    world.state->setPolishEnabled(true);
    build({ row("qwen4b", true) });

    actions.deletePolishModel("qwen4b");
    testing::pumpUntil([&] { return toast().has_value(); });
    EXPECT_EQ(toast(), "Model deleted. You can download it again.");
    EXPECT_FALSE(fs::exists(folder));
    auto saved = TierManifest::load(manifestFile());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->defaultTier, "qwen4b");
    EXPECT_TRUE(saved->tiers.empty());
    EXPECT_FALSE(world.state->polishEnabled());
    EXPECT_EQ(activeFlags(*world.state), std::vector<bool> { false });
}

TEST_F(ModelCommandsTest, DeletingDuringADownloadIsRefused)
{
    auto folder = completeTier(world.llm() / "qwen4b");
    list("qwen4b", "qwen4b");
    build({ row("qwen4b", true) });
    RemoteTier remote;
    remote.version = "2";
    remote.key = "qwen4b-2.tar.gz";
    remote.bytes = 100;
    world.llmDownloads.download("qwen4b", remote);
    ASSERT_TRUE(world.llmDownloads.hasActiveRequests());

    actions.deletePolishModel("qwen4b");
    testing::pumpUntil([&] { return toast().has_value(); });
    EXPECT_EQ(toast(), "Finish or pause downloads before deleting a model");
    EXPECT_TRUE(fs::exists(folder / "model.safetensors"));
    EXPECT_EQ(TierManifest::load(manifestFile()), manifest);
}

TEST_F(ModelCommandsTest, ATierListedButNotOnDiskIsLeftSilently)
{
    fs::create_directories(world.llm() / "qwen4b");
    AtomicFile::write(world.llm() / "qwen4b" / "config.json", "{}");
    list("qwen4b", "qwen4b");
    build({ row("qwen4b", true) });

    actions.deletePolishModel("qwen4b");
    testing::drainMainLoop();
    EXPECT_FALSE(toast());
    EXPECT_TRUE(fs::exists(world.llm() / "qwen4b" / "config.json"));
    EXPECT_EQ(TierManifest::load(manifestFile()), manifest);
    EXPECT_EQ(activeFlags(*world.state), std::vector<bool> { true });
}

TEST_F(ModelCommandsTest, AFolderOutsideTheModelsIsNeverDeleted)
{
    auto victim = completeTier(world.llm() / ".." / ".." / "victim");
    list("qwen4b", "../../victim");
    auto linked = completeTier(world.home.path() / "elsewhere");
    world.state->setPolishEnabled(true);
    build({ row("qwen4b", true) });

    actions.deletePolishModel("qwen4b");
    testing::pumpUntil([&] { return toast().has_value(); });
    EXPECT_EQ(toast(), deleteFailed);
    EXPECT_TRUE(fs::exists(victim / "model.safetensors"));
    EXPECT_EQ(TierManifest::load(manifestFile()), manifest);
    EXPECT_TRUE(world.state->polishEnabled());

    // A tier folder that is a link out of the models is refused the same way.
    fs::create_directory_symlink(linked, world.llm() / "qwen4b");
    list("qwen4b", "qwen4b");
    world.state->setToast(std::nullopt);
    actions.deletePolishModel("qwen4b");
    testing::pumpUntil([&] { return toast().has_value(); });
    EXPECT_EQ(toast(), deleteFailed);
    EXPECT_TRUE(fs::exists(linked / "model.safetensors"));
}

} // namespace
} // namespace tessary
