#include "Dictation/PolishServiceAdapter.h"
#include "Polish/PolishServiceFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using testing::pumpUntil;
using testing::runOnMain;
using wordmere::CleanupLevel;
using wordmere::TextCategory;
using wordmere::TextStyle;

class PolishServiceAdapterTest : public testing::PolishServiceFixture {
protected:
    PolishResult polishThrough(PolishServiceAdapter& adapter, std::vector<PolishStage>& stages)
    {
        return runOnMain([&]() -> Async<PolishResult> {
            co_return co_await adapter.process("so um hello there", TextCategory::other, TextStyle::casual,
                CleanupLevel::light, true, "en", PolishPurpose::dictation,
                [&](PolishStage stage) { stages.push_back(stage); });
        });
    }
};

TEST_F(PolishServiceAdapterTest, WithoutAnInstalledTierEveryTextPassesThrough)
{
    makeService();
    PolishServiceAdapter adapter(service);
    EXPECT_FALSE(adapter.hasManifest());
    EXPECT_FALSE(adapter.isActiveTierDeployed());
    EXPECT_EQ(adapter.activeTier(), "qwen4b");
    std::vector<PolishStage> stages;
    auto result = polishThrough(adapter, stages);
    EXPECT_EQ(result.text, "so um hello there");
    EXPECT_EQ(result.path, "notDeployed");
    EXPECT_EQ(stages, std::vector<PolishStage> { PolishStage::idle });
    EXPECT_FALSE(runOnMain([&]() -> Async<bool> {
        std::optional<std::string> mode("casual");
        co_return co_await adapter.warmActiveTier(mode, false);
    }));
}

TEST_F(PolishServiceAdapterTest, TheCoordinatorSeesTheServicesStateAndRuns)
{
    makeService();
    PolishServiceAdapter adapter(service);
    installTier("qwen4b");
    adapter.reloadManifest();
    EXPECT_TRUE(adapter.hasManifest());
    EXPECT_TRUE(adapter.isActiveTierDeployed());
    EXPECT_FALSE(adapter.activeTierResidentHint());

    EXPECT_TRUE(runOnMain([&]() -> Async<bool> {
        std::optional<std::string> mode("casual");
        co_return co_await adapter.warmActiveTier(mode, false);
    }));
    EXPECT_TRUE(adapter.activeTierResidentHint());
    runtime->enqueueRun({ { "So, hello there." } });
    std::vector<PolishStage> stages;
    auto result = polishThrough(adapter, stages);
    EXPECT_EQ(result.text, "So, hello there.");
    EXPECT_EQ(result.path, "modelRan");
    EXPECT_FALSE(result.cold);
    EXPECT_EQ(stages, std::vector<PolishStage> { PolishStage::generating });

    EXPECT_FALSE(adapter.hasBackgroundWarmTask());
    service->prepareModesInBackground("casual", false);
    adapter.scheduleBackgroundModes(30s);
    EXPECT_TRUE(adapter.hasBackgroundWarmTask());
    pumpUntil([&] { return clock->sleeperCount() == 1; });
    clock->advance(30s);
    pumpUntil([&] { return !adapter.hasBackgroundWarmTask(); });
    EXPECT_FALSE(adapter.backgroundModesWarming());
    EXPECT_TRUE(service->preparedModes().contains("selectionPolish"));
}

} // namespace
} // namespace tessary
