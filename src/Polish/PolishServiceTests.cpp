#include "Polish/PolishPath.h"
#include "Polish/PolishServiceFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace tessary {
namespace {

using testing::drainMainLoop;
using testing::pumpUntil;
using testing::runOnMain;
using wordmere::CleanupLevel;
using wordmere::TextCategory;
using wordmere::TextStyle;
using Stages = std::vector<PolishStage>;

const std::string rawTake = "so um I think we should ship the release on friday";

struct PromptModeCase {
    PolishPurpose purpose;
    TextStyle style;
    TextCategory category;
    const char* mode;
};

TEST(PolishServicePromptMode, StyleComesBeforeCategory)
{
    const std::vector<PromptModeCase> cases {
        { PolishPurpose::dictation, TextStyle::casual, TextCategory::other, "casual" },
        { PolishPurpose::dictation, TextStyle::casual, TextCategory::email, "casual" },
        { PolishPurpose::dictation, TextStyle::veryCasual, TextCategory::other, "general" },
        { PolishPurpose::dictation, TextStyle::excited, TextCategory::other, "general" },
        { PolishPurpose::dictation, TextStyle::formal, TextCategory::other, "general" },
        { PolishPurpose::dictation, TextStyle::veryCasual, TextCategory::personal, "formal" },
        { PolishPurpose::dictation, TextStyle::formal, TextCategory::work, "formal" },
        { PolishPurpose::dictation, TextStyle::excited, TextCategory::code, "formal" },
        { PolishPurpose::dictation, TextStyle::formal, TextCategory::ai, "formal" },
        { PolishPurpose::selection, TextStyle::casual, TextCategory::other, "selectionPolish" },
        { PolishPurpose::selection, TextStyle::formal, TextCategory::email, "selectionPolish" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PolishService::promptMode(c.purpose, c.category, c.style), c.mode) << c.mode;
    }
}

class PolishServiceRunTest : public testing::PolishServiceFixture { };

struct GateCase {
    const char* name;
    bool install;
    bool polishEnabled;
    CleanupLevel cleanup;
    PolishPurpose purpose;
    std::string_view path;
};

TEST_F(PolishServiceRunTest, GatesServeTheRawTextWithoutTakingTheLock)
{
    const std::vector<GateCase> cases {
        { "polishing off, nothing installed", false, false, CleanupLevel::medium, PolishPurpose::dictation,
            PolishPath::disabled },
        { "polishing off before cleanup off", true, false, CleanupLevel::off, PolishPurpose::dictation,
            PolishPath::disabled },
        { "cleanup off", true, true, CleanupLevel::off, PolishPurpose::dictation, PolishPath::cleanupOff },
        { "no manifest", false, true, CleanupLevel::medium, PolishPurpose::dictation,
            PolishPath::notDeployed },
        { "a selection skips both switches", false, false, CleanupLevel::off, PolishPurpose::selection,
            PolishPath::notDeployed },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(manifestFile());
        if (c.install) {
            installTier("qwen4b");
        }
        makeService();
        Stages stages;
        auto result = runOnMain([&]() -> Async<PolishResult> {
            co_return co_await service->process(rawTake, TextCategory::other, TextStyle::formal, c.cleanup,
                c.polishEnabled, "en", c.purpose, [&](PolishStage stage) { stages.push_back(stage); });
        });
        EXPECT_EQ(result, (PolishResult { rawTake, false, std::string(c.path), "qwen4b", false, 0, 0 }));
        EXPECT_EQ(stages, Stages { PolishStage::idle });
        EXPECT_EQ(service->engineLock().grantCount(), 0u);
    }
    EXPECT_TRUE(runtime->loads().empty());
}

TEST_F(PolishServiceRunTest, ATierListedWithoutItsPromptsOrWeightsIsNotDeployed)
{
    auto directory = installTier("qwen4b");
    for (const auto* missing : { "system-prompts.json", "model.safetensors" }) {
        SCOPED_TRACE(missing);
        makeTierFolder("qwen4b");
        std::filesystem::remove(directory / missing);
        makeService();
        Stages stages;
        auto result = process(rawTake, PolishPurpose::dictation, TextStyle::formal, &stages);
        EXPECT_EQ(result.path, PolishPath::notDeployed);
        EXPECT_EQ(result.text, rawTake);
        EXPECT_EQ(stages, Stages { PolishStage::idle });
        EXPECT_EQ(service->engineLock().grantCount(), 0u);
    }
    EXPECT_TRUE(runtime->loads().empty());
}

TEST_F(PolishServiceRunTest, AColdFirstRunLoadsPreparesAndGenerates)
{
    auto directory = installTier("qwen4b", "7");
    makeService();
    runtime->enqueueRun({ { "So I think we should ship the release on Friday." } });
    Stages stages;
    auto result = process(rawTake, PolishPurpose::dictation, TextStyle::formal, &stages);

    EXPECT_EQ(result,
        (PolishResult { "So I think we should ship the release on Friday.", true, "modelRan", "qwen4b", true,
            250, 120 }));
    EXPECT_EQ(stages, (Stages { PolishStage::loading, PolishStage::loading, PolishStage::generating }));
    EXPECT_EQ(runtime->loads(), std::vector<std::filesystem::path> { directory });
    EXPECT_TRUE(service->activeTierResidentHint());
    EXPECT_EQ(service->preparedModes(), std::set<std::string> { "general" });
    EXPECT_FALSE(service->engineLock().isBusy());
    std::vector<std::string> polishLines;
    for (const auto& record : logs->records()) {
        if (record.message.starts_with("polish: ")) {
            polishLines.push_back(record.message);
            EXPECT_EQ(record.category, "dictation");
            EXPECT_EQ(record.level, LogLevel::info);
        }
    }
    EXPECT_EQ(polishLines,
        (std::vector<std::string> { "polish: cold load begin tier=qwen4b", "polish: cold load done in 250ms",
            "polish: live prefix preparation tier=qwen4b mode=general ready=true ms=0",
            "polish: generate begin tier=qwen4b pure=true", "polish: generate end ran=true in 120ms" }));

    runtime->enqueueRun({ { "So I think we should ship the release on Friday." } });
    Stages warmStages;
    auto warm = process(rawTake, PolishPurpose::dictation, TextStyle::formal, &warmStages);
    EXPECT_EQ(warm,
        (PolishResult {
            "So I think we should ship the release on Friday.", true, "modelRan", "qwen4b", false, 0, 120 }));
    EXPECT_EQ(warmStages, Stages { PolishStage::generating });
    EXPECT_EQ(runtime->loads().size(), 1u);
}

TEST_F(PolishServiceRunTest, TheGuardJudgesDictationsOnly)
{
    installTier("qwen4b");
    makeService();
    // The longest raw word, "successfully", has 12 characters.
    const std::string raw = "the build finished successfully";
    const std::string runOn(40, 'x');
    runtime->enqueueRun({ { runOn } });
    auto dictation = process(raw, PolishPurpose::dictation);
    EXPECT_EQ(dictation, (PolishResult { raw, true, "modelRejectedStructural", "qwen4b", true, 250, 120 }));
    EXPECT_EQ(
        logs->count("polish: rejecting structurally damaged output; serving raw transcript", LogLevel::error),
        1u);

    runtime->enqueueRun({ { runOn } });
    auto selection = process(raw, PolishPurpose::selection);
    EXPECT_EQ(selection, (PolishResult { runOn, true, "modelRan", "qwen4b", false, 0, 120 }));
    EXPECT_EQ(logs->count("polish: rejecting structurally damaged output"), 1u);
}

struct LoadFailureCase {
    const char* name;
    // Makes the next load fail.
    std::function<void(FakeLanguageModelRuntime&)> fail;
    double loadMs;
};

TEST_F(PolishServiceRunTest, ALoadFailureServesTheRawTextAndClearsTheHint)
{
    const std::vector<LoadFailureCase> cases {
        { "the weights, at once", [](auto& fake) { fake.failNextLoad("weights unreadable"); }, 0 },
        { "the tokenizer, after its 250 ms",
            [](auto& fake) { fake.tokenizerFacility().failNextLoad("tokenizer unreadable"); }, 250 },
    };
    installTier("qwen4b");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeService();
        ASSERT_TRUE(warm(std::nullopt));
        ASSERT_TRUE(service->activeTierResidentHint());
        runOnMain([&]() -> Async<void> { co_await service->engine().unload(); });
        c.fail(*runtime);
        auto errors
            = logs->count("polish: load FAILED tier=qwen4b: Cleanup model load failed: ", LogLevel::error);
        Stages stages;
        auto result = process(rawTake, PolishPurpose::dictation, TextStyle::formal, &stages);

        EXPECT_EQ(result, (PolishResult { rawTake, false, "loadFailed", "qwen4b", true, c.loadMs, 0 }));
        EXPECT_EQ(stages, (Stages { PolishStage::loading, PolishStage::idle }));
        EXPECT_FALSE(service->activeTierResidentHint());
        EXPECT_FALSE(service->engineLock().isBusy());
        EXPECT_EQ(
            logs->count("polish: load FAILED tier=qwen4b: Cleanup model load failed: ", LogLevel::error),
            errors + 1);
    }
}

TEST_F(PolishServiceRunTest, AContextOverflowIsSilent)
{
    installTier("qwen4b");
    makeService();
    Stages stages;
    const std::string huge(17000, 'a');
    auto result = process(huge, PolishPurpose::selection, TextStyle::formal, &stages);

    EXPECT_EQ(result, (PolishResult { huge, false, "contextOverflow", "qwen4b", true, 250, 0 }));
    EXPECT_EQ(stages.back(), PolishStage::idle);
    for (const auto& record : logs->records()) {
        EXPECT_NE(record.level, LogLevel::error) << record.message;
    }
}

TEST_F(PolishServiceRunTest, AGenerationFailureServesTheRawText)
{
    installTier("qwen4b");
    makeService();
    // The engine retries once without the prefix cache; both attempts fail.
    runtime->failNextIterator("device lost");
    runtime->failNextIterator("device lost");
    Stages stages;
    auto result = process(rawTake, PolishPurpose::dictation, TextStyle::formal, &stages);

    EXPECT_EQ(result, (PolishResult { rawTake, false, "generateFailed", "qwen4b", true, 250, 0 }));
    EXPECT_EQ(stages.back(), PolishStage::idle);
    EXPECT_EQ(logs->count("polish: generation failed: device lost", LogLevel::error), 1u);
    EXPECT_FALSE(service->engineLock().isBusy());
}

TEST_F(PolishServiceRunTest, ACancellationDuringGenerationServesTheRawText)
{
    installTier("qwen4b");
    makeService();
    FakeLanguageModelRuntime::Run blocking;
    blocking.chunks = { "half of it" };
    blocking.blockUntilCancelled = true;
    runtime->enqueueRun(blocking);
    Stages stages;
    auto run = startProcess(rawTake, &stages);
    pumpUntil([&] { return !stages.empty() && stages.back() == PolishStage::generating; });
    pumpUntil([&] { return runtime->tasks().size() == 1; });
    run.cancel();
    pumpUntil([&] { return run.isFinished(); });

    auto result = run.get();
    EXPECT_EQ(result, (PolishResult { rawTake, false, "generateFailed", "qwen4b", true, 250, 0 }));
    EXPECT_EQ(stages.back(), PolishStage::idle);
    EXPECT_FALSE(service->engineLock().isBusy());
}

TEST_F(PolishServiceRunTest, AnAnswerReturnedToACancelledCallerIsNotServed)
{
    installTier("qwen4b");
    makeService();
    // A warm-up holds the lock while the run's task is cancelled in the queue; the engine then answers a
    // caller that has given up.
    tokenizers->holdLoads();
    auto warmUp = spawn(mainExecutor(),
        [self = service]() -> Async<bool> { co_return co_await self->warmActiveTier("general", false); });
    pumpUntil([&] { return tokenizers->startedLoads() == 1; });
    runtime->enqueueRun({ { "Unchecked words." } });
    Stages stages;
    auto run = startProcess(rawTake, &stages);
    pumpUntil([&] { return service->engineLock().waiterCount() == 1; });
    run.cancel();
    drainMainLoop();
    tokenizers->releaseLoads();
    pumpUntil([&] { return warmUp.isFinished() && run.isFinished(); });

    EXPECT_EQ(run.get(), (PolishResult { rawTake, false, "generateFailed", "qwen4b", false, 0, 120 }));
    EXPECT_EQ(runtime->finishedGenerations(), 1);
    EXPECT_EQ(stages, Stages { PolishStage::generating });
    EXPECT_EQ(logs->count("polish: generate end ran=false in 120ms", LogLevel::info), 1u);
    EXPECT_EQ(logs->count("polish: rejecting structurally damaged output"), 0u);
    EXPECT_FALSE(service->engineLock().isBusy());
}

TEST_F(PolishServiceRunTest, TwoRunsKeepTheirOrderAndShareThePreparedMode)
{
    installTier("qwen4b");
    makeService();
    runtime->enqueueRun({ { "First." } });
    runtime->enqueueRun({ { "Second." } });
    Stages firstStages;
    Stages secondStages;
    std::vector<std::string> finished;
    auto first = startProcess("first take", &firstStages);
    auto second = startProcess("second take", &secondStages);
    pumpUntil([&] {
        if (first.isFinished() && finished.empty()) {
            finished.push_back("first");
        }
        if (second.isFinished() && std::find(finished.begin(), finished.end(), "second") == finished.end()) {
            finished.push_back("second");
        }
        return finished.size() == 2;
    });

    EXPECT_EQ(finished, (std::vector<std::string> { "first", "second" }));
    EXPECT_EQ(first.get().text, "First.");
    EXPECT_EQ(second.get().text, "Second.");
    EXPECT_TRUE(first.get().cold);
    EXPECT_FALSE(second.get().cold);
    EXPECT_EQ(firstStages, (Stages { PolishStage::loading, PolishStage::loading, PolishStage::generating }));
    EXPECT_EQ(secondStages, Stages { PolishStage::generating });
    EXPECT_EQ(preparedInLog("polish: live prefix preparation"), std::vector<std::string> { "general" });
    EXPECT_EQ(service->engineLock().grantCount(), 2u);
}

TEST_F(PolishServiceRunTest, ACancelledWaiterStillGetsAndReleasesTheLock)
{
    installTier("qwen4b");
    makeService();
    FakeLanguageModelRuntime::Run blocking;
    blocking.blockUntilCancelled = true;
    runtime->enqueueRun(blocking);
    auto holder = startProcess("holder take");
    pumpUntil([&] { return runtime->tasks().size() == 1; });
    auto waiter = startProcess("waiter take");
    pumpUntil([&] { return service->engineLock().waiterCount() == 1; });
    waiter.cancel();
    drainMainLoop();
    EXPECT_FALSE(waiter.isFinished());
    EXPECT_EQ(service->engineLock().waiterCount(), 1u);

    holder.cancel();
    pumpUntil([&] { return holder.isFinished() && waiter.isFinished(); });
    EXPECT_EQ(holder.get().path, PolishPath::generateFailed);
    auto waited = waiter.get();
    EXPECT_EQ(waited.path, PolishPath::generateFailed);
    EXPECT_EQ(waited.text, "waiter take");
    EXPECT_FALSE(waited.modelRan);
    // The waiter ran the engine once it held the lock.
    EXPECT_EQ(runtime->tasks().size(), 2u);
    EXPECT_FALSE(service->engineLock().isBusy());

    auto after = process("a short take");
    EXPECT_EQ(after.path, PolishPath::modelRan);
    EXPECT_EQ(service->engineLock().grantCount(), 3u);
}

TEST_F(PolishServiceRunTest, ARunKeepsItsTierWhenTheActiveTierChanges)
{
    installTier("qwen4b");
    auto small = installTier("qwen2b");
    makeService();
    runOnMain([&]() -> Async<void> {
        // Operands of co_await are named: g++ 12 may destroy braced temporaries there twice.
        RemoteTier remote { "1" };
        co_await service->validateAndCommitModel("qwen2b", remote, small, true, std::nullopt, [] {});
    });
    ASSERT_EQ(service->activeTier(), "qwen2b");
    FakeLanguageModelRuntime::Run blocking;
    blocking.blockUntilCancelled = true;
    runtime->enqueueRun(blocking);
    auto holder = startProcess("holder take");
    pumpUntil([&] { return runtime->tasks().size() == 1; });
    Stages stages;
    auto waiter = startProcess("a short take", &stages, TextStyle::casual);
    pumpUntil([&] { return service->engineLock().waiterCount() == 1; });

    ASSERT_TRUE(service->setActiveTier("qwen4b"));
    EXPECT_FALSE(service->activeTierResidentHint());
    EXPECT_TRUE(service->preparedModes().empty());
    holder.cancel();
    pumpUntil([&] { return waiter.isFinished(); });

    auto result = waiter.get();
    EXPECT_EQ(result.tier, "qwen2b");
    EXPECT_EQ(result.path, PolishPath::modelRan);
    EXPECT_FALSE(result.cold);
    EXPECT_EQ(stages, (Stages { PolishStage::loading, PolishStage::generating }));
    EXPECT_EQ(engineTier(), "qwen2b");
    EXPECT_EQ(service->activeTier(), "qwen4b");
    EXPECT_FALSE(service->activeTierResidentHint());
    EXPECT_TRUE(service->preparedModes().empty());
}

} // namespace
} // namespace tessary
