#include "Polish/PolishPath.h"
#include "Polish/PolishServiceFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using testing::drainMainLoop;
using testing::pumpUntil;
using testing::runOnMain;
using InstalledModes = std::set<std::string>;

const InstalledModes everyMode { "casual", "general", "formal", "selectionPolish" };

class PolishServiceTierTest : public testing::PolishServiceFixture {
protected:
    // The active tier loaded with two modes prepared and a background schedule sleeping.
    void warmUp()
    {
        ASSERT_TRUE(warm(std::string("general")));
        ASSERT_TRUE(warm(std::string("formal")));
        service->scheduleBackgroundModes(60s);
        pumpUntil([&] { return clock->sleeperCount() == 1; });
    }

    void expectWarm()
    {
        EXPECT_TRUE(service->activeTierResidentHint());
        EXPECT_EQ(service->preparedModes(), (InstalledModes { "general", "formal" }));
        EXPECT_TRUE(service->hasBackgroundWarmTask());
    }

    void expectCold()
    {
        EXPECT_FALSE(service->activeTierResidentHint());
        EXPECT_TRUE(service->preparedModes().empty());
        // The schedule's task was cancelled: its sleep ends and so does the schedule.
        pumpUntil([&] { return !service->hasBackgroundWarmTask(); });
    }
};

TEST_F(PolishServiceTierTest, AReinstallAtANewVersionForgetsTheWarmState)
{
    installTier("qwen4b", "1");
    makeService();
    warmUp();
    listTier("qwen4b", "2");
    service->reloadManifest();
    EXPECT_EQ(service->manifest()->tiers.at("qwen4b").version, "2");
    expectCold();
}

TEST_F(PolishServiceTierTest, AReinstallIntoANewFolderForgetsTheWarmState)
{
    installTier("qwen4b", "1");
    makeService();
    warmUp();
    makeTierFolder(".versions/qwen4b-new");
    listTier("qwen4b", "1", ".versions/qwen4b-new");
    service->reloadManifest();
    expectCold();
}

TEST_F(PolishServiceTierTest, AnUnrelatedTierAddedKeepsTheWarmState)
{
    installTier("qwen4b", "1");
    makeService();
    warmUp();
    installTier("qwen2b", "5");
    service->reloadManifest();
    EXPECT_TRUE(service->manifest()->tiers.contains("qwen2b"));
    drainMainLoop();
    expectWarm();
}

TEST_F(PolishServiceTierTest, AnUnreadableManifestLeavesNoManifest)
{
    installTier("qwen4b", "1");
    makeService();
    warmUp();
    AtomicFile::write(manifestFile(), "{\"schema\": 1, \"tiers\": ");
    service->reloadManifest();
    EXPECT_FALSE(service->manifest().has_value());
    expectCold();
    EXPECT_EQ(process("a take of a few words").path, PolishPath::notDeployed);

    installTier("qwen4b", "1");
    service->reloadManifest();
    EXPECT_EQ(process("a take of a few words").path, PolishPath::modelRan);
}

TEST_F(PolishServiceTierTest, OnlyOfferedDeployedTiersBecomeActive)
{
    installTier("qwen4b");
    installTier("qwen2b");
    makeService();
    warmUp();
    EXPECT_FALSE(service->setActiveTier("qwen2b"));
    EXPECT_FALSE(service->setActiveTier("custom"));
    EXPECT_EQ(service->activeTier(), "qwen4b");
    EXPECT_TRUE(service->setActiveTier("qwen4b"));
    drainMainLoop();
    expectWarm();

    std::filesystem::remove(llm() / "qwen4b" / "config.json");
    EXPECT_FALSE(service->setActiveTier("qwen4b"));
    drainMainLoop();
    expectWarm();
}

TEST_F(PolishServiceTierTest, AnUnofferedStartingTierFallsBackToTheLargeOne)
{
    installTier("qwen2b");
    makeService("qwen2b");
    EXPECT_EQ(service->activeTier(), "qwen4b");
    EXPECT_EQ(process("a take of a few words").path, PolishPath::notDeployed);
}

TEST_F(PolishServiceTierTest, UnloadForgetsTheWarmStateAndEmptiesTheEngine)
{
    installTier("qwen4b");
    makeService();
    warmUp();
    service->unload();
    expectCold();
    pumpUntil([&] { return !service->engineLock().isBusy(); });
    EXPECT_FALSE(engineLoaded());

    warmUp();
    runOnMain([&]() -> Async<void> { co_await service->unloadForLocalReset(); });
    EXPECT_FALSE(engineLoaded());
    expectCold();
}

// Records every use of the installation runtime, passing it on to the service's own bindings, except that
// any operation can be told to fail.
struct RecordingInstallation {
    explicit RecordingInstallation(PolishService& service)
        : inner(service.defaultInstallationRuntime())
    {
    }

    InstallationRuntime runtime()
    {
        return {
            [this](std::string tier, std::filesystem::path directory,
                std::optional<std::string> revision) -> Async<void> {
                calls.push_back(
                    "load " + tier + " " + directory.filename().string() + " " + revision.value_or("-"));
                if (failLoadOf == tier) {
                    throw MLXPolishEngine::EngineError::loadFailed("disk gone");
                }
                co_await inner.load(tier, directory, revision);
            },
            [this](std::string mode) -> Async<bool> {
                calls.push_back("prewarm " + mode);
                co_return co_await inner.prewarm(mode);
            },
            [this]() -> Async<void> {
                calls.push_back("unload");
                co_await inner.unload();
            },
            [this](const TierManifest& manifest, const std::string& tier) {
                return inner.isDeployed(manifest, tier);
            },
            [this]() {
                calls.push_back("readManifest");
                return inner.readManifest();
            },
        };
    }

    std::function<void()> commit(std::function<void()> work = {})
    {
        return [this, work] {
            calls.push_back("commit");
            if (work) {
                work();
            }
        };
    }

    InstallationRuntime inner;
    std::vector<std::string> calls;
    std::string failLoadOf;
};

class PolishServiceValidationTest : public testing::PolishServiceFixture {
protected:
    PolishServiceValidationTest()
    {
        installTier("qwen4b", "1");
        makeService();
    }

    // The validation's error; none when it succeeds.
    std::optional<std::string> validate(const std::string& tier, const std::filesystem::path& directory,
        bool activate, std::optional<InstallationRuntime> runtime, std::function<void()> commit)
    {
        try {
            runOnMain([&]() -> Async<void> {
                // Operands of co_await are named: g++ 12 may destroy braced temporaries there twice.
                RemoteTier remote { "9" };
                co_await service->validateAndCommitModel(
                    tier, remote, directory, activate, std::move(runtime), std::move(commit));
            });
        } catch (const MLXPolishEngine::EngineError& error) {
            return error.payload();
        } catch (const std::exception& error) {
            return error.what();
        }
        return std::nullopt;
    }

    // The staged folder of a download of `tier`; registering it lists it in the manifest.
    std::filesystem::path stage(const std::string& tier, bool withCasual = true)
    {
        return makeTierFolder(".staging/" + tier, withCasual);
    }

    std::function<void()> registration(const std::string& tier)
    {
        return [this, tier] { listTier(tier, "9", ".staging/" + tier); };
    }

    void expectIncumbentWarm()
    {
        EXPECT_EQ(service->activeTier(), "qwen4b");
        EXPECT_TRUE(service->activeTierResidentHint());
        EXPECT_EQ(service->preparedModes(), (InstalledModes { "general", "formal" }));
        EXPECT_EQ(engineTier(), "qwen4b");
        EXPECT_FALSE(service->engineLock().isBusy());
    }
};

TEST_F(PolishServiceValidationTest, APromptFileWithoutCasualFailsBeforeTheCommit)
{
    ASSERT_TRUE(warm(std::string("general")));
    ASSERT_TRUE(warm(std::string("formal")));
    RecordingInstallation recording(*service);
    auto staged = stage("qwen2b", false);
    auto error = validate("qwen2b", staged, true, recording.runtime(), recording.commit());

    EXPECT_EQ(error, "Couldn't prepare the downloaded model prompt");
    const std::vector<std::string> head { "load qwen2b qwen2b 9", "prewarm general", "prewarm casual",
        "unload", "load qwen4b qwen4b 1" };
    ASSERT_EQ(recording.calls.size(), head.size() + 2);
    EXPECT_EQ(
        std::vector<std::string>(recording.calls.begin(), recording.calls.begin() + long(head.size())), head);
    // The incumbent's modes are prepared again, in no particular order; nothing is committed.
    auto restored
        = std::vector<std::string>(recording.calls.begin() + long(head.size()), recording.calls.end());
    std::sort(restored.begin(), restored.end());
    EXPECT_EQ(restored, (std::vector<std::string> { "prewarm formal", "prewarm general" }));
    EXPECT_EQ(runtime->loads().back(), llm() / "qwen4b");
    EXPECT_FALSE(service->manifest()->tiers.contains("qwen2b"));
    expectIncumbentWarm();
}

TEST_F(PolishServiceValidationTest, WithoutActivateTheIncumbentIsRestoredBeforeTheCommit)
{
    ASSERT_TRUE(warm(std::string("general")));
    ASSERT_TRUE(warm(std::string("formal")));
    RecordingInstallation recording(*service);
    auto staged = stage("qwen2b");
    auto error
        = validate("qwen2b", staged, false, recording.runtime(), recording.commit(registration("qwen2b")));

    ASSERT_EQ(error, std::nullopt);
    const std::vector<std::string> head { "load qwen2b qwen2b 9", "prewarm general", "prewarm casual",
        "prewarm formal", "prewarm selectionPolish", "unload", "load qwen4b qwen4b 1" };
    ASSERT_GE(recording.calls.size(), head.size() + 4);
    EXPECT_EQ(
        std::vector<std::string>(recording.calls.begin(), recording.calls.begin() + long(head.size())), head);
    auto restored
        = std::vector<std::string>(recording.calls.begin() + long(head.size()), recording.calls.end() - 2);
    std::sort(restored.begin(), restored.end());
    EXPECT_EQ(restored, (std::vector<std::string> { "prewarm formal", "prewarm general" }));
    EXPECT_EQ(std::vector<std::string>(recording.calls.end() - 2, recording.calls.end()),
        (std::vector<std::string> { "commit", "readManifest" }));
    EXPECT_TRUE(service->manifest()->tiers.contains("qwen2b"));
    expectIncumbentWarm();
}

TEST_F(PolishServiceValidationTest, AReinstallOfTheActiveTierIsAdoptedWithEveryMode)
{
    ASSERT_TRUE(warm(std::string("general")));
    auto staged = stage("qwen4b");
    auto error = validate("qwen4b", staged, false, std::nullopt, registration("qwen4b"));

    ASSERT_EQ(error, std::nullopt);
    EXPECT_EQ(service->activeTier(), "qwen4b");
    EXPECT_TRUE(service->activeTierResidentHint());
    EXPECT_EQ(service->preparedModes(), everyMode);
    EXPECT_EQ(runtime->loads().back(), staged);
    EXPECT_EQ(service->manifest()->tiers.at("qwen4b").version, "9");
    // The adopted tier polishes at once, warm, without preparing its mode again.
    std::vector<PolishStage> stages;
    auto result
        = process("a take of a few words", PolishPurpose::dictation, wordmere::TextStyle::casual, &stages);
    EXPECT_EQ(result.path, PolishPath::modelRan);
    EXPECT_FALSE(result.cold);
    EXPECT_EQ(stages, std::vector<PolishStage> { PolishStage::generating });
}

TEST_F(PolishServiceValidationTest, ActivatingANewTierMakesItActive)
{
    auto staged = stage("qwen2b");
    ASSERT_EQ(validate("qwen2b", staged, true, std::nullopt, registration("qwen2b")), std::nullopt);
    EXPECT_EQ(service->activeTier(), "qwen2b");
    EXPECT_EQ(service->preparedModes(), everyMode);
    EXPECT_EQ(engineTier(), "qwen2b");
}

TEST_F(PolishServiceValidationTest, AFailedCommitRestoresTheIncumbentAndReportsTheCommitsError)
{
    ASSERT_TRUE(warm(std::string("general")));
    ASSERT_TRUE(warm(std::string("formal")));
    auto before = service->manifest();
    RecordingInstallation recording(*service);
    auto staged = stage("qwen2b");
    auto error = validate("qwen2b", staged, true, recording.runtime(),
        recording.commit([] { throw std::runtime_error("The manifest could not be saved."); }));

    EXPECT_EQ(error, "The manifest could not be saved.");
    EXPECT_EQ(service->manifest(), before);
    EXPECT_EQ(std::count(recording.calls.begin(), recording.calls.end(), "readManifest"), 0);
    auto commitAt = std::find(recording.calls.begin(), recording.calls.end(), "commit");
    ASSERT_NE(commitAt, recording.calls.end());
    EXPECT_EQ(std::vector<std::string>(commitAt + 1, commitAt + 3),
        (std::vector<std::string> { "unload", "load qwen4b qwen4b 1" }));
    expectIncumbentWarm();
}

TEST_F(PolishServiceValidationTest, AFailingRestoreStillReportsTheFirstError)
{
    ASSERT_TRUE(warm(std::string("general")));
    RecordingInstallation recording(*service);
    recording.failLoadOf = "qwen4b";
    auto staged = stage("qwen2b", false);
    bool committed = false;
    auto error = validate("qwen2b", staged, true, recording.runtime(), [&] { committed = true; });

    EXPECT_EQ(error, "Couldn't prepare the downloaded model prompt");
    EXPECT_FALSE(committed);
    EXPECT_EQ(service->activeTier(), "qwen4b");
    EXPECT_FALSE(service->activeTierResidentHint());
    EXPECT_TRUE(service->preparedModes().empty());
    EXPECT_FALSE(service->engineLock().isBusy());
    EXPECT_EQ(logs->count("disk gone", LogLevel::error), 1u);
}

TEST_F(PolishServiceValidationTest, ARunArrivingDuringValidationWaitsAndUsesTheActiveTierAfterwards)
{
    tokenizers->holdLoads();
    auto staged = stage("qwen2b");
    auto validation = spawn(mainExecutor(), [&]() -> Async<void> {
        RemoteTier remote { "9" };
        co_await service->validateAndCommitModel(
            "qwen2b", remote, staged, true, std::nullopt, registration("qwen2b"));
    });
    pumpUntil([&] { return tokenizers->startedLoads() == 1; });
    auto run = startProcess("a take of a few words");
    pumpUntil([&] { return service->engineLock().waiterCount() == 1; });
    tokenizers->releaseLoads();
    pumpUntil([&] { return validation.isFinished() && run.isFinished(); });

    EXPECT_EQ(validation.error(), nullptr);
    // The run remembered the tier active when it was called.
    EXPECT_EQ(run.get().tier, "qwen4b");
    EXPECT_EQ(run.get().path, PolishPath::modelRan);
}

} // namespace
} // namespace tessary
