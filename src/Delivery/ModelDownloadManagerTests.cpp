#include "Delivery/ModelDownloadManager.h"
#include "Foundation/AtomicFile.h"
#include "Foundation/ManualClock.h"
#include "support/MainLoop.h"
#include "support/TemporaryFolder.h"

#include <boost/asio/bind_cancellation_slot.hpp>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <stdexcept>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using FrontPhase = ModelDownloadManager::Phase;
using Stage = ProgressSnapshot::Stage;

// A wait that the waiting task's cancellation does not reach: a recognizer that ignores a pause.
Async<void> waitIgnoringCancellation(std::shared_ptr<detail::WaiterList> list)
{
    auto initiation = [list](auto handler) {
        list->add(detail::WaiterList::Handler(
            boost::asio::bind_cancellation_slot(boost::asio::cancellation_slot(), std::move(handler))));
    };
    co_await boost::asio::async_initiate<const boost::asio::use_awaitable_t<>, void(std::exception_ptr)>(
        std::move(initiation), boost::asio::use_awaitable);
}

// A recognizer whose warm-ups run until the test ends them, and whose progress the test sets.
class ScriptedSpeechModel final : public SpeechModelProvider {
public:
    bool installed = false;
    bool workerEngine = true;
    bool ignoresCancellation = false;
    bool installsOnSuccess = true;
    ProgressSnapshot snapshot { 0, ModelDownloadManager::expectedTotalBytes, Stage::preparing, false, 0 };
    int snapshotReads = 0;
    int warmUps = 0;

    bool isBundleInstalled() const override { return installed; }
    bool usesWorkerEngine() const override { return workerEngine; }

    Async<ProgressSnapshot> progressSnapshot() override
    {
        ++snapshotReads;
        co_return snapshot;
    }

    Async<void> warmUp() override
    {
        ++warmUps;
        auto run = std::make_shared<Run>();
        running_.push_back(run);
        try {
            if (ignoresCancellation) {
                co_await waitIgnoringCancellation(run->released);
            } else {
                co_await detail::waitFor(run->released);
            }
        } catch (const CancellationError&) {
            std::erase(running_, run);
            throw;
        }
        if (run->error) {
            std::rethrow_exception(run->error);
        }
    }

    std::size_t running() const { return running_.size(); }

    // Ends the oldest running warm-up, with the error or (installing the model) successfully.
    void finishWarmUp(std::exception_ptr error = nullptr)
    {
        ASSERT_FALSE(running_.empty()) << "no warm-up runs";
        auto run = running_.front();
        running_.pop_front();
        run->error = error;
        if (!error && installsOnSuccess) {
            installed = true;
        }
        run->released->release();
    }

private:
    struct Run {
        std::shared_ptr<detail::WaiterList> released = std::make_shared<detail::WaiterList>();
        std::exception_ptr error;
    };
    std::deque<std::shared_ptr<Run>> running_;
};

class ModelDownloadManagerTest : public ::testing::Test {
protected:
    ModelDownloadManagerTest()
    {
        QObject::connect(&manager, &ModelDownloadManager::captionChanged,
            [this] { captions.push_back(manager.caption()); });
    }
    // The manager's tasks wind down on the main loop while the clock still exists.
    ~ModelDownloadManagerTest() override
    {
        owned.reset();
        testing::drainMainLoop();
    }

    // Starts a run and waits for its warm-up and first progress reading.
    void start(ModelDownloadManager::Action onSuccess = {})
    {
        auto warmUps = model->warmUps;
        manager.startDownload(std::move(onSuccess));
        testing::pumpUntil([&] { return model->warmUps > warmUps && model->snapshotReads > 0; });
    }

    // Lets the poller sleep its 333 ms and read the progress again. Only with no other sleeper on the clock.
    void nextPoll()
    {
        auto reads = model->snapshotReads;
        testing::pumpUntil([&] { return clock.sleeperCount() == 1; });
        clock.advance(332ms);
        testing::drainMainLoop();
        EXPECT_EQ(model->snapshotReads, reads) << "polled before 333 ms";
        clock.advance(1ms);
        testing::pumpUntil([&] { return model->snapshotReads > reads; });
    }

    Task<void> warmUpForUse()
    {
        auto task = spawn(mainExecutor(), [this]() -> Async<void> { co_await manager.warmUpForUse(); });
        auto warmUps = model->warmUps;
        testing::pumpUntil([&] { return model->warmUps > warmUps; });
        return task;
    }

    void makePartials(const std::vector<std::string>& names)
    {
        for (const auto& name : names) {
            std::filesystem::create_directories(folder / "parts" / name);
            AtomicFile::write(folder / "parts" / name / "part-0000", "x");
        }
    }
    bool partialExists(const std::string& name) const
    {
        return std::filesystem::exists(folder.path() / "parts" / name);
    }

    testing::TemporaryFolder folder;
    std::shared_ptr<ScriptedSpeechModel> model = std::make_shared<ScriptedSpeechModel>();
    SpeechModelStatus status;
    ManualClock clock;
    std::unique_ptr<ModelDownloadManager> owned = std::make_unique<ModelDownloadManager>(
        model, SegmentedArtifactDownload(folder / "parts", folder / "tmp"), status, clock);
    ModelDownloadManager& manager = *owned;
    std::vector<std::string> captions;
};

TEST_F(ModelDownloadManagerTest, CaptionsFollowTheRunFromConnectingToReady)
{
    int successes = 0;
    model->snapshot = { 0, 483'256'769, Stage::downloading, false, 0 };
    start([&] { ++successes; });
    EXPECT_TRUE(manager.isDownloading());
    EXPECT_EQ(manager.phase(), FrontPhase::downloading());
    EXPECT_EQ(manager.caption(), "Connecting to model server\u2026") << "no bytes yet";

    model->snapshot = { 12'000'000, 483'256'769, Stage::downloading, false, 0.025 };
    nextPoll();
    EXPECT_EQ(manager.caption(), "12.0 MB of 483.3 MB");
    EXPECT_EQ(manager.bytesDownloaded(), 12'000'000);
    EXPECT_DOUBLE_EQ(manager.progress(), 0.025);

    model->snapshot = { 483'256'769, 483'256'769, Stage::compiling, false, 1 };
    nextPoll();
    EXPECT_EQ(manager.phase(), FrontPhase::compiling());

    model->finishWarmUp();
    testing::pumpUntil([&] { return !manager.isDownloading(); });
    EXPECT_EQ(manager.phase(), FrontPhase::ready());
    EXPECT_DOUBLE_EQ(manager.progress(), 1.0);
    EXPECT_EQ(manager.bytesDownloaded(), manager.totalBytes());
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(captions,
        (std::vector<std::string> {
            "Connecting to model server\u2026", "12.0 MB of 483.3 MB", "Finishing\u2026", "Ready" }));
    testing::drainMainLoop();
    EXPECT_EQ(clock.sleeperCount(), 0u) << "the poller stopped";
}

TEST_F(ModelDownloadManagerTest, SnapshotsSetTotalsPhasesAndCaptions)
{
    struct Step {
        ProgressSnapshot snapshot;
        FrontPhase phase;
        std::int64_t totalBytes;
        std::string caption;
    };
    const Step steps[] = {
        { { 0, 0, Stage::preparing, false, 0 }, FrontPhase::preparing(), 1,
            "Connecting to model server\u2026" },
        { { 5'000'000, 1, Stage::downloading, false, 0.5 }, FrontPhase::downloading(), 1, "5.0 MB of 0 MB" },
        { { 5'000'000, 2, Stage::downloading, false, 0.5 }, FrontPhase::downloading(), 2, "5.0 MB of 0 MB" },
        { { 5'000'000, 2'000'000'000, Stage::downloading, true, 0 }, FrontPhase::downloading(), 2'000'000'000,
            "Trying another source\u2026" },
        { { 0, 2'000'000'000, Stage::preparing, true, 0 }, FrontPhase::preparing(), 2'000'000'000,
            "Trying another source\u2026" },
        { { 7'000'000, 2'000'000'000, Stage::other, false, 0 }, FrontPhase::preparing(), 2'000'000'000,
            "Connecting to model server\u2026" },
        { { 7'000'000, 2'000'000'000, Stage::downloading, false, 0 }, FrontPhase::downloading(),
            2'000'000'000, "7.0 MB of 2.00 GB" },
        { { 7'000'000, 2'000'000'000, Stage::compiling, true, 0 }, FrontPhase::compiling(), 2'000'000'000,
            "Trying another source\u2026" },
    };
    start();
    for (const auto& step : steps) {
        model->snapshot = step.snapshot;
        nextPoll();
        EXPECT_EQ(manager.phase(), step.phase) << step.caption;
        EXPECT_EQ(manager.totalBytes(), step.totalBytes) << step.caption;
        EXPECT_EQ(manager.caption(), step.caption);
    }
}

TEST_F(ModelDownloadManagerTest, ARecognizerErrorFailsTheRunWithItsText)
{
    start();
    model->finishWarmUp(
        std::make_exception_ptr(std::runtime_error("The download server answered with 503.")));
    testing::pumpUntil([&] { return !manager.isDownloading(); });
    EXPECT_EQ(manager.phase(), FrontPhase::failedWith("The download server answered with 503."));
    EXPECT_EQ(manager.caption(), "The download server answered with 503.");
    EXPECT_FALSE(status.isPaused());
}

TEST_F(ModelDownloadManagerTest, APauseStopsTheRunAndMarksTheStatusPaused)
{
    status.setPhase(SpeechModelStatus::Phase::working(0.2, "Downloading\u2026"));
    int successes = 0;
    start([&] { ++successes; });
    manager.cancel();
    testing::pumpUntil([&] { return !manager.isDownloading(); });
    EXPECT_EQ(manager.phase(), FrontPhase::idle());
    EXPECT_EQ(manager.caption(), "Paused");
    EXPECT_TRUE(status.isPaused());
    EXPECT_EQ(status.phase(), SpeechModelStatus::Phase::absent());
    EXPECT_FALSE(manager.cancellationRequested());
    EXPECT_EQ(model->running(), 0u) << "the warm-up was cancelled";
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(manager.activeWarmUps(), 0);

    start();
    EXPECT_FALSE(status.isPaused()) << "a new run clears the paused mark";
    EXPECT_EQ(manager.caption(), "Connecting to model server\u2026");
}

TEST_F(ModelDownloadManagerTest, APauseAfterTheRunFinishedKeepsItReady)
{
    start();
    model->finishWarmUp();
    testing::pumpUntil([&] { return !manager.isDownloading(); });
    manager.cancel();
    EXPECT_EQ(manager.phase(), FrontPhase::ready());
    EXPECT_EQ(manager.caption(), "Ready");
    EXPECT_FALSE(status.isPaused());
}

TEST_F(ModelDownloadManagerTest, ARunIgnoringItsPauseIsPausedAfterEightSecondsAndItsLateResultDropped)
{
    model->ignoresCancellation = true;
    int successes = 0;
    start([&] { ++successes; });
    auto run = manager.runID();
    testing::pumpUntil([&] { return clock.sleeperCount() == 1; });
    manager.cancel();
    testing::drainMainLoop();
    EXPECT_EQ(clock.sleeperCount(), 2u) << "the poller and the watchdog sleep";
    clock.advance(8s - 1ms);
    testing::drainMainLoop();
    EXPECT_TRUE(manager.isDownloading()) << "still waiting for the run to stop";
    EXPECT_EQ(manager.caption(), "Connecting to model server\u2026");

    clock.advance(1ms);
    testing::pumpUntil([&] { return !manager.isDownloading(); });
    EXPECT_EQ(manager.caption(), "Paused");
    EXPECT_EQ(manager.phase(), FrontPhase::idle());
    EXPECT_TRUE(status.isPaused());
    EXPECT_EQ(manager.runID(), run + 1);

    model->finishWarmUp();
    testing::drainMainLoop();
    EXPECT_EQ(manager.phase(), FrontPhase::idle()) << "the late success is dropped";
    EXPECT_EQ(manager.caption(), "Paused");
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(manager.activeWarmUps(), 0);
}

TEST_F(ModelDownloadManagerTest, AStoppedRunLeavesTheWatchdogNothingToDo)
{
    start();
    manager.cancel();
    testing::pumpUntil([&] { return !manager.isDownloading(); });
    auto run = manager.runID();
    start();
    clock.advance(8s);
    testing::drainMainLoop();
    EXPECT_TRUE(manager.isDownloading()) << "the first pause's watchdog leaves the new run alone";
    EXPECT_EQ(manager.runID(), run + 1);
}

TEST_F(ModelDownloadManagerTest, StartDoesNothingWhileARunIsLiveOrADiscardWaits)
{
    model->ignoresCancellation = true;
    start();
    auto run = manager.runID();
    manager.startDownload();
    testing::drainMainLoop();
    EXPECT_EQ(manager.runID(), run);
    EXPECT_EQ(model->warmUps, 1);

    manager.discard();
    EXPECT_TRUE(manager.discardWhenStopped());
    manager.startDownload();
    testing::drainMainLoop();
    EXPECT_EQ(manager.runID(), run) << "a discard waits for the stopped run";
    EXPECT_EQ(model->warmUps, 1);

    model->finishWarmUp(std::make_exception_ptr(CancellationError()));
    testing::pumpUntil([&] { return !manager.isDownloading(); });
    EXPECT_FALSE(manager.discardWhenStopped());
    manager.startDownload();
    EXPECT_EQ(manager.runID(), run + 1);
}

TEST_F(ModelDownloadManagerTest, ADiscardDuringADictationsDownloadingWarmUpDeletesOnlyAfterIt)
{
    struct Case {
        bool workerEngine;
        std::string deleted;
    };
    const Case cases[] = { { true, "parakeet-gguf-1.0-abc" }, { false, "parakeet-1.0-abc" } };
    for (const auto& c : cases) {
        model->workerEngine = c.workerEngine;
        model->installsOnSuccess = false;
        makePartials({ c.deleted, "qwen4b-2-def" });
        auto warmUp = warmUpForUse();
        EXPECT_EQ(manager.activeWarmUps(), 1);

        manager.discard();
        EXPECT_EQ(manager.caption(), "Paused");
        EXPECT_TRUE(partialExists(c.deleted)) << "the warm-up still downloads";

        model->finishWarmUp(std::make_exception_ptr(std::runtime_error("offline")));
        testing::pumpUntil([&] { return warmUp.isFinished(); });
        EXPECT_THROW(warmUp.get(), std::runtime_error);
        EXPECT_FALSE(partialExists(c.deleted)) << c.deleted;
        EXPECT_TRUE(partialExists("qwen4b-2-def")) << "another tier's parts stay";
        EXPECT_FALSE(manager.discardWhenStopped());
        EXPECT_EQ(manager.caption(), "");
        EXPECT_FALSE(status.isPaused());
        EXPECT_EQ(status.phase(), SpeechModelStatus::Phase::absent());
    }
}

TEST_F(ModelDownloadManagerTest, ADiscardWithTheModelInstalledShowsItInstalled)
{
    model->installed = true;
    makePartials({ "parakeet-gguf-1.0-abc" });
    manager.discard();
    EXPECT_FALSE(partialExists("parakeet-gguf-1.0-abc"));
    EXPECT_EQ(manager.caption(), "Installed");
    EXPECT_DOUBLE_EQ(manager.progress(), 1.0);
    EXPECT_EQ(status.phase(), SpeechModelStatus::Phase::ready());
}

TEST_F(ModelDownloadManagerTest, WarmUpsCountByWhetherTheModelWasInstalled)
{
    for (bool installed : { true, false }) {
        model->installed = installed;
        auto warmUp = warmUpForUse();
        EXPECT_EQ(manager.activeLocalWarmUps(), installed ? 1 : 0);
        EXPECT_EQ(manager.activeWarmUps(), installed ? 0 : 1);
        model->finishWarmUp(std::make_exception_ptr(std::runtime_error("no model")));
        testing::pumpUntil([&] { return warmUp.isFinished(); });
        EXPECT_THROW(warmUp.get(), std::runtime_error) << "the recognizer's error comes through";
        EXPECT_EQ(manager.activeLocalWarmUps(), 0);
        EXPECT_EQ(manager.activeWarmUps(), 0);
    }
}

TEST_F(ModelDownloadManagerTest, WarmUpIfInstalledWarmsOnlyAnInstalledModelAndIgnoresItsError)
{
    testing::runOnMain([&]() -> Async<void> { co_await manager.warmUpIfInstalled(); });
    EXPECT_EQ(model->warmUps, 0);

    model->installed = true;
    auto task = spawn(mainExecutor(), [&]() -> Async<void> { co_await manager.warmUpIfInstalled(); });
    testing::pumpUntil([&] { return model->warmUps == 1; });
    EXPECT_EQ(manager.activeLocalWarmUps(), 1);
    model->finishWarmUp(std::make_exception_ptr(std::runtime_error("load failed")));
    testing::pumpUntil([&] { return task.isFinished(); });
    EXPECT_NO_THROW(task.get());
    EXPECT_EQ(manager.activeLocalWarmUps(), 0);
}

TEST_F(ModelDownloadManagerTest, AQuitDuringAnInstalledWarmUpCompletesAtOnce)
{
    model->installed = true;
    auto warmUp = warmUpForUse();
    int quits = 0;
    {
        ModelDownloadManager::LocalWarmUpScope own(manager);
        EXPECT_EQ(manager.activeLocalWarmUps(), 2);
        manager.prepareForTermination([&] { ++quits; });
        EXPECT_EQ(quits, 1);
    }
    EXPECT_EQ(manager.activeLocalWarmUps(), 1);
    model->finishWarmUp();
    testing::pumpUntil([&] { return warmUp.isFinished(); });
    EXPECT_EQ(quits, 1);
}

TEST_F(ModelDownloadManagerTest, AQuitDuringADownloadPausesItAndCompletesWhenItHasStopped)
{
    model->ignoresCancellation = true;
    start();
    std::vector<int> quits;
    manager.prepareForTermination([&] { quits.push_back(1); });
    manager.prepareForTermination([&] { quits.push_back(2); });
    EXPECT_TRUE(manager.cancellationRequested()) << "the quit pauses the run";
    EXPECT_TRUE(quits.empty());

    model->finishWarmUp(std::make_exception_ptr(CancellationError()));
    testing::pumpUntil([&] { return !manager.isDownloading(); });
    EXPECT_EQ(quits, (std::vector<int> { 1, 2 }));
    EXPECT_EQ(manager.caption(), "Paused");
}

TEST_F(ModelDownloadManagerTest, AQuitDuringADictationsDownloadWaitsForIt)
{
    auto warmUp = warmUpForUse();
    int quits = 0;
    manager.prepareForTermination([&] { ++quits; });
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(manager.cancellationRequested()) << "no run of the manager to pause";
    model->finishWarmUp();
    testing::pumpUntil([&] { return warmUp.isFinished(); });
    EXPECT_EQ(quits, 1);
}

} // namespace
} // namespace tessary
