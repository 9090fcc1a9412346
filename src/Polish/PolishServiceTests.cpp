#include "Foundation/Runtime.h"
#include "Polish/PolishPath.h"
#include "Polish/PolishServiceFixture.h"

#include <boost/asio/post.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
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
    const std::string raw = "the deployment pipeline finished";
    const std::string runOn(40, 'x');
    runtime->enqueueRun({ { runOn } });
    auto dictation = process(raw, PolishPurpose::dictation);
    EXPECT_EQ(dictation.path, PolishPath::modelRejectedStructural);
    EXPECT_EQ(dictation.text, raw);
    EXPECT_TRUE(dictation.modelRan);
    EXPECT_EQ(dictation.genMs, 120);
    EXPECT_EQ(
        logs->count("polish: rejecting structurally damaged output; serving raw transcript", LogLevel::error),
        1u);

    runtime->enqueueRun({ { runOn } });
    auto selection = process(raw, PolishPurpose::selection);
    EXPECT_EQ(selection.path, PolishPath::modelRan);
    EXPECT_EQ(selection.text, runOn);
    EXPECT_TRUE(selection.modelRan);
}

TEST_F(PolishServiceRunTest, ALoadFailureServesTheRawTextAndClearsTheHint)
{
    installTier("qwen4b");
    makeService();
    ASSERT_TRUE(warm(std::nullopt));
    runOnMain([&]() -> Async<void> { co_await service->engine().unload(); });
    runtime->failNextLoad("weights unreadable");
    Stages stages;
    auto result = process(rawTake, PolishPurpose::dictation, TextStyle::formal, &stages);

    EXPECT_EQ(result, (PolishResult { rawTake, false, "loadFailed", "qwen4b", true, 0, 0 }));
    EXPECT_EQ(stages, (Stages { PolishStage::loading, PolishStage::idle }));
    EXPECT_FALSE(service->activeTierResidentHint());
    EXPECT_FALSE(service->engineLock().isBusy());
    EXPECT_EQ(
        logs->count("polish: load FAILED tier=qwen4b: Cleanup model load failed: ", LogLevel::error), 1u);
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

// An engine clock that, once the engine reads the time at the end of the first generation (the sixth
// reading of a run of one chunk), cancels `target` and waits until the cancellation has reached it on the
// main thread: the engine then returns its text to a caller that has given up. The main thread is then held
// until the engine's context has taken the cancellation's hand-off, so the hand-off never outlives the
// engine call it is meant for.
class CancelAtGenerationEnd final : public Clock {
public:
    TimePoint now() const override
    {
        if (++readings_ == 6 && target) {
            target->cancel();
            std::mutex mutex;
            std::condition_variable reachedMain;
            bool reached = false;
            boost::asio::post(mainExecutor(), [&, engine = engine] {
                {
                    std::lock_guard lock(mutex);
                    reached = true;
                    reachedMain.notify_one();
                }
                waitForEngineContext(*engine);
            });
            std::unique_lock lock(mutex);
            reachedMain.wait(lock, [&] { return reached; });
        }
        return SteadyClock::shared().now();
    }
    WallTime wallNow() const override { return SteadyClock::shared().wallNow(); }

    std::shared_ptr<Task<PolishResult>> target;
    MLXPolishEngine* engine = nullptr;

protected:
    void startWait(TimePoint, WaitHandler handler) override
    {
        detail::complete(
            std::move(handler), boost::system::error_code(boost::asio::error::operation_aborted));
    }

private:
    // Blocks the calling thread until a call has passed through the engine's serial context.
    static void waitForEngineContext(MLXPolishEngine& engine)
    {
        std::mutex mutex;
        std::condition_variable passed;
        bool done = false;
        spawn(Runtime::shared().poolExecutor(), [&]() -> Async<void> {
            co_await engine.isLoaded();
            std::lock_guard lock(mutex);
            done = true;
            passed.notify_one();
        });
        std::unique_lock lock(mutex);
        passed.wait(lock, [&] { return done; });
    }

    mutable std::atomic<int> readings_ { 0 };
};

// Disabled: the runtime hands a cancellation on to each nested engine call on that call's own executor, and
// the hand-off can run after the nested call has ended and freed its signal (a use-after-free under
// AddressSanitizer in about one run in ten). It passes whenever that race is not hit.
TEST_F(PolishServiceRunTest, DISABLED_AnAnswerReturnedToACancelledCallerIsNotServed)
{
    installTier("qwen4b");
    auto cancelling = std::make_shared<CancelAtGenerationEnd>();
    engineClock = cancelling;
    makeService();
    ASSERT_TRUE(warm(std::string("general")));
    runtime->enqueueRun({ { "Unchecked words." } });
    cancelling->engine = &service->engine();
    cancelling->target = std::make_shared<Task<PolishResult>>();
    *cancelling->target = startProcess(rawTake);
    pumpUntil([&] { return cancelling->target->isFinished(); });

    auto result = cancelling->target->get();
    EXPECT_EQ(result, (PolishResult { rawTake, false, "generateFailed", "qwen4b", false, 0, 120 }));
    EXPECT_EQ(runtime->finishedGenerations(), 1);
    EXPECT_EQ(logs->count("polish: generate end ran=false in 120ms"), 1u);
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
