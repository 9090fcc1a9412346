#include "Speech/GGUFParakeetWorker.h"
#include "Speech/SpeechTestSupport.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using testing::runOnMain;
using Kind = GGUFParakeetWorker::WorkerError::Kind;

class GGUFParakeetWorkerTest : public ::testing::Test {
protected:
    std::unique_ptr<GGUFParakeetWorker> makeWorker(
        const std::vector<std::string>& script, double readyTimeout = 90, double resultTimeout = 55)
    {
        auto model = testing::writeScript(folder.root() / "worker.model", script);
        return std::make_unique<GGUFParakeetWorker>(
            model, testing::fakeWorker(), readyTimeout, resultTimeout, testing::workerBuild(), clock);
    }

    template <typename Work> auto run(Work work) { return runOnMain(std::move(work)); }

    // The kind of the WorkerError the work throws; fails the test for anything else.
    template <typename Work> std::optional<Kind> failureOf(Work work)
    {
        try {
            run(std::move(work));
        } catch (const GGUFParakeetWorker::WorkerError& error) {
            return error.kind();
        } catch (const std::exception& error) {
            ADD_FAILURE() << "unexpected error: " << error.what();
        }
        return std::nullopt;
    }

    std::string transcribe(GGUFParakeetWorker& worker, std::vector<float> samples)
    {
        return run([&, samples]() -> Async<std::string> { co_return co_await worker.transcribe(samples); });
    }

    std::optional<pid_t> pidOf(GGUFParakeetWorker& worker)
    {
        return run([&]() -> Async<std::optional<pid_t>> { co_return co_await worker.processID(); });
    }

    void stop(GGUFParakeetWorker& worker)
    {
        run([&]() -> Async<void> { co_await worker.stop(); });
    }

    testing::SpeechTestFolder folder;
    ManualClock clock;
    ScopedLogCapture logs;
};

TEST_F(GGUFParakeetWorkerTest, ReadsAReadyLineWrittenInTwoPieces)
{
    auto worker = makeWorker({ "ready split" });
    run([&]() -> Async<void> { co_await worker->prepare(); });
    EXPECT_TRUE(pidOf(*worker).has_value());
    EXPECT_EQ(logs->count("gguf speech ready loadMs=12 probeMs=3", LogLevel::notice), 1u);
    stop(*worker);
}

TEST_F(GGUFParakeetWorkerTest, ReadyLateIsWaitedForOnTheClockNotByRealTime)
{
    auto worker = makeWorker({ "ready-delay-ms 400", "ready split" }, 0.2);
    run([&]() -> Async<void> { co_await worker->prepare(); });
    EXPECT_TRUE(pidOf(*worker).has_value());
    stop(*worker);
}

TEST_F(GGUFParakeetWorkerTest, ALineThatArrivedWithTheReadyLineIsNotTakenForAnAnswer)
{
    auto worker = makeWorker({ "ready with-result", "text \"early\"" });
    EXPECT_EQ(transcribe(*worker, std::vector<float>(1600, 0.5f)), "samples=1600 first=0.5 last=0.5 sum=800");
    EXPECT_EQ(transcribe(*worker, std::vector<float>(10, 0.25f)), "samples=10 first=0.25 last=0.25 sum=2.5");
    stop(*worker);
}

// A worker that writes two result lines per frame: each take still gets the answer to its own frame.
TEST_F(GGUFParakeetWorkerTest, AStrayResultLineNeverBecomesTheNextTakesText)
{
    auto worker = makeWorker({ "answer twice" });
    EXPECT_EQ(transcribe(*worker, std::vector<float>(4, 1.0f)), "samples=4 first=1 last=1 sum=4");
    EXPECT_EQ(transcribe(*worker, std::vector<float>(2, 0.5f)), "samples=2 first=0.5 last=0.5 sum=1");
    EXPECT_EQ(transcribe(*worker, std::vector<float>(1, 0.25f)), "samples=1 first=0.25 last=0.25 sum=0.25");
    stop(*worker);
}

TEST_F(GGUFParakeetWorkerTest, ABufferedStrayLineDoesNotAnswerARequestPastItsDeadline)
{
    // No time-out and an empty frame, which adds no length of its own: the deadline has passed on arrival.
    auto worker = makeWorker({ "ready with-result", "text \"buffered\"" }, 90, 0);
    EXPECT_EQ(failureOf([&]() -> Async<std::string> {
        co_return co_await worker->transcribe(std::vector<float>());
    }),
        Kind::timedOut);
    stop(*worker);
}

TEST_F(GGUFParakeetWorkerTest, SendsTheFrameAndTrimsTheAnswer)
{
    auto worker = makeWorker({ "answer text", "text \"  hello\\n\"" });
    EXPECT_EQ(transcribe(*worker, std::vector<float>(3, 1.0f)), "hello");
    EXPECT_EQ(logs->count("gguf speech inferenceMs=0 samples=3", LogLevel::info), 1u);
    stop(*worker);
}

TEST_F(GGUFParakeetWorkerTest, FrameCarriesEverySampleInOrder)
{
    auto worker = makeWorker({ "answer echo" });
    std::vector<float> samples { -1.0f, 0.25f, 0.5f, 2.0f };
    EXPECT_EQ(transcribe(*worker, samples), "samples=4 first=-1 last=2 sum=1.75");
    stop(*worker);
}

TEST_F(GGUFParakeetWorkerTest, ALoadFigureThatIsNotANumberIsLoggedAsMinusOne)
{
    auto worker = makeWorker({ "ready loadms-string" });
    run([&]() -> Async<void> { co_await worker->prepare(); });
    EXPECT_EQ(logs->count("gguf speech ready loadMs=-1 probeMs=3"), 1u);
    stop(*worker);
}

TEST_F(GGUFParakeetWorkerTest, PrepareOnARunningWorkerKeepsIt)
{
    auto worker = makeWorker({ "ready normal" });
    run([&]() -> Async<void> { co_await worker->prepare(); });
    auto first = pidOf(*worker);
    run([&]() -> Async<void> { co_await worker->prepare(); });
    EXPECT_EQ(pidOf(*worker), first);
    stop(*worker);
    EXPECT_FALSE(pidOf(*worker).has_value());
}

TEST_F(GGUFParakeetWorkerTest, StartFailuresCarryTheStageOrLoading)
{
    struct Case {
        std::string stage;
        std::string message;
    };
    const Case cases[] = {
        { "warmup", "Speech recognition failed during warmup." },
        { "none", "Speech recognition failed during loading." },
    };
    for (const auto& c : cases) {
        auto worker = makeWorker({ "ready fail", "stage " + c.stage });
        try {
            run([&]() -> Async<void> { co_await worker->prepare(); });
            ADD_FAILURE() << "prepare succeeded";
        } catch (const GGUFParakeetWorker::WorkerError& error) {
            EXPECT_EQ(error.kind(), Kind::failed);
            EXPECT_EQ(error.message(), c.message);
        }
        EXPECT_FALSE(pidOf(*worker).has_value()) << "the failed worker is stopped";
    }
}

TEST_F(GGUFParakeetWorkerTest, MissingModelOrExecutableFailsBeforeStarting)
{
    GGUFParakeetWorker noModel(
        folder.root() / "absent.model", testing::fakeWorker(), 90, 55, testing::workerBuild(), clock);
    EXPECT_EQ(failureOf([&]() -> Async<void> { co_await noModel.prepare(); }), Kind::missingArtifact);

    auto model = testing::writeScript(folder.root() / "worker.model", { "ready normal" });
    GGUFParakeetWorker noProgram(
        model, folder.root() / "no-such-worker", 90, 55, testing::workerBuild(), clock);
    EXPECT_EQ(failureOf([&]() -> Async<void> { co_await noProgram.prepare(); }), Kind::missingExecutable);
}

TEST_F(GGUFParakeetWorkerTest, AMillionBytesWithoutALineFeedFail)
{
    auto worker = makeWorker({ "ready flood" });
    EXPECT_EQ(failureOf([&]() -> Async<void> { co_await worker->prepare(); }), Kind::unexpectedResponse);
    EXPECT_FALSE(pidOf(*worker).has_value());
}

TEST_F(GGUFParakeetWorkerTest, NoReadyLineTimesOutOnTheClock)
{
    auto worker = makeWorker({ "ready none" }, 90);
    auto task = spawn(mainExecutor(), [&]() -> Async<void> { co_await worker->prepare(); });
    testing::finishAdvancing(task, clock, 10s);
    EXPECT_THROW(task.get(), GGUFParakeetWorker::WorkerError);
    try {
        task.get();
    } catch (const GGUFParakeetWorker::WorkerError& error) {
        EXPECT_EQ(error.kind(), Kind::timedOut);
        EXPECT_EQ(error.message(), "The speech engine took too long. Try again.");
    }
}

TEST_F(GGUFParakeetWorkerTest, AWorkerDyingMidRequestIsRestartedOnceAndTheFrameResent)
{
    auto marker = folder.root() / "died";
    auto worker = makeWorker({ "die-once " + marker.string(), "answer echo" });
    run([&]() -> Async<void> { co_await worker->prepare(); });
    auto first = pidOf(*worker);
    EXPECT_EQ(transcribe(*worker, std::vector<float>(5, 0.5f)), "samples=5 first=0.5 last=0.5 sum=2.5");
    EXPECT_TRUE(std::filesystem::exists(marker));
    EXPECT_NE(pidOf(*worker), first);
    stop(*worker);
}

TEST_F(GGUFParakeetWorkerTest, ASecondFailureIsFinal)
{
    struct Case {
        std::string answer;
        std::optional<Kind> kind; // nullopt: the JSON parser's error
    };
    const Case cases[] = {
        { "die-always", Kind::unexpectedResponse },
        { "answer fail", Kind::failed },
        { "answer array", Kind::unexpectedResponse },
        { "answer garbage", std::nullopt },
        { "answer truncated\ntext \"my secret dictation\"", std::nullopt },
    };
    for (const auto& c : cases) {
        auto worker = makeWorker({ c.answer });
        try {
            transcribe(*worker, std::vector<float>(5, 0.5f));
            ADD_FAILURE() << c.answer << ": transcription succeeded";
        } catch (const GGUFParakeetWorker::WorkerError& error) {
            EXPECT_EQ(std::optional(error.kind()), c.kind) << c.answer;
            if (error.kind() == Kind::failed) {
                EXPECT_EQ(error.message(), "Speech recognition failed during recognition.");
            }
        } catch (const nlohmann::json::parse_error& error) {
            EXPECT_FALSE(c.kind.has_value()) << c.answer;
            // The error carries the parser's id and the byte offset, never the line's text.
            EXPECT_THAT(error.what(), ::testing::HasSubstr("parse error at byte"));
            EXPECT_THAT(error.what(), ::testing::Not(::testing::HasSubstr("secret")));
            EXPECT_THAT(error.what(), ::testing::Not(::testing::HasSubstr("this")));
        }
        EXPECT_FALSE(pidOf(*worker).has_value()) << c.answer << ": the failed worker is stopped";
    }
}

TEST_F(GGUFParakeetWorkerTest, TooManySamplesFailWithoutStartingAWorker)
{
    auto worker = makeWorker({ "answer echo" });
    EXPECT_EQ(failureOf([&]() -> Async<std::string> {
        co_return co_await worker->transcribe(std::vector<float>(GGUFParakeetWorker::maximumSamples + 1));
    }),
        Kind::unexpectedResponse);
    EXPECT_FALSE(pidOf(*worker).has_value());
    EXPECT_THAT(transcribe(*worker, std::vector<float>(GGUFParakeetWorker::maximumSamples, 0.0f)),
        ::testing::StartsWith("samples=9600000 "));
    stop(*worker);
}

TEST_F(GGUFParakeetWorkerTest, CancellationStopsTheWorkerWithoutARetry)
{
    auto announced = folder.root() / "started";
    std::filesystem::create_directories(announced);
    auto worker = makeWorker({ "answer-delay-ms 60000", "announce " + announced.string() });
    auto task = spawn(mainExecutor(),
        [&]() -> Async<std::string> { co_return co_await worker->transcribe(std::vector<float>(8, 0.0f)); });
    ASSERT_TRUE(testing::waitForEntries(announced, 1));
    task.cancel();
    testing::pumpUntil([&] { return task.isFinished(); });
    EXPECT_THROW(task.get(), CancellationError);
    EXPECT_FALSE(pidOf(*worker).has_value());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(announced), {}), 1) << "no second worker";
}

// A long take is given its own length on top of the result time-out: the worker needs minutes for ten
// minutes.
TEST_F(GGUFParakeetWorkerTest, TheAnswersDeadlineGrowsWithTheTake)
{
    auto received = folder.root() / "received";
    auto worker = makeWorker({ "answer-delay-ms 600000", "received " + received.string() }, 90, 55);
    run([&]() -> Async<void> { co_await worker->prepare(); });
    const std::size_t tenSeconds = 10 * GGUFParakeetWorker::samplesPerSecond;
    auto task = spawn(mainExecutor(), [&]() -> Async<std::string> {
        co_return co_await worker->transcribe(std::vector<float>(tenSeconds, 0.0f));
    });
    // The frame is written after the deadline is set, so from here on the clock counts against it.
    ASSERT_TRUE(testing::pumpUntil([&] { return std::filesystem::exists(received); }));
    std::filesystem::remove(received);
    clock.advance(60s);
    std::this_thread::sleep_for(300ms);
    testing::drainMainLoop();
    EXPECT_FALSE(task.isFinished()) << "55 s plus the take's 10 s have not passed";
    EXPECT_FALSE(std::filesystem::exists(received)) << "no retry yet";
    clock.advance(6s);
    EXPECT_TRUE(testing::pumpUntil([&] { return std::filesystem::exists(received); }))
        << "the first attempt timed out at its deadline and the frame was resent";
    testing::finishAdvancing(task, clock, 70s);
    try {
        task.get();
        ADD_FAILURE() << "the transcription succeeded";
    } catch (const GGUFParakeetWorker::WorkerError& error) {
        EXPECT_EQ(error.kind(), Kind::timedOut);
    }
}

TEST_F(GGUFParakeetWorkerTest, AWorkerThatStopsReadingTimesOutAtTheDeadline)
{
    auto worker = makeWorker({ "stop-reading" }, 90, 55);
    run([&]() -> Async<void> { co_await worker->prepare(); });
    // Four megabytes cannot fit the pipe, so the frame's write waits for a reader that never comes.
    auto task = spawn(mainExecutor(), [&]() -> Async<std::string> {
        co_return co_await worker->transcribe(std::vector<float>(1'000'000));
    });
    testing::finishAdvancing(task, clock, 5s);
    try {
        task.get();
        ADD_FAILURE() << "the transcription succeeded";
    } catch (const GGUFParakeetWorker::WorkerError& error) {
        EXPECT_EQ(error.kind(), Kind::timedOut);
    }
    EXPECT_FALSE(pidOf(*worker).has_value());
}

TEST_F(GGUFParakeetWorkerTest, AWorkerIgnoringTerminationIsKilledAfterTheGrace)
{
    auto marker = folder.root() / "sigterm";
    auto worker = makeWorker({ "ignore-sigterm " + marker.string() });
    run([&]() -> Async<void> { co_await worker->prepare(); });
    auto pid = *pidOf(*worker);
    auto stopping = spawn(mainExecutor(), [&]() -> Async<void> { co_await worker->stop(); });
    ASSERT_TRUE(testing::waitForFile(marker));
    clock.advance(900ms);
    testing::pumpUntil([] { return true; });
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(stopping.isFinished()) << "still within the grace";
    EXPECT_EQ(::kill(pid, 0), 0) << "the worker survives termination within the grace";
    clock.advance(100ms);
    testing::pumpUntil([&] { return stopping.isFinished(); });
    EXPECT_FALSE(pidOf(*worker).has_value());
}

// Requests made at once, as two redo commands or a live take beside a redo do.
class GGUFParakeetWorkerConcurrencyTest : public GGUFParakeetWorkerTest {
protected:
    GGUFParakeetWorkerConcurrencyTest() { std::filesystem::create_directories(announced); }

    Task<std::string> startTranscription(GGUFParakeetWorker& worker, std::vector<float> samples)
    {
        return spawn(mainExecutor(),
            [&worker, samples]() -> Async<std::string> { co_return co_await worker.transcribe(samples); });
    }

    long workersStarted() const { return std::distance(std::filesystem::directory_iterator(announced), {}); }

    std::filesystem::path announced = folder.root() / "started";
};

TEST_F(GGUFParakeetWorkerConcurrencyTest, RequestsAtOnceAreServedInTurnEachWithItsOwnAnswer)
{
    struct Case {
        std::string name;
        std::vector<std::string> script;
        long workers;
    };
    const Case cases[] = {
        { "a steady worker", { "answer-delay-ms 100" }, 1 },
        // The first frame kills the worker: it is restarted while the other requests wait for their turn.
        { "a worker dying mid-request",
            { "answer-delay-ms 100", "die-once " + (folder.root() / "died").string() }, 2 },
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(announced);
        std::filesystem::create_directories(announced);
        auto script = c.script;
        script.push_back("announce " + announced.string());
        auto worker = makeWorker(script);
        std::vector<Task<std::string>> tasks;
        for (std::size_t count : { 3, 5, 7 }) {
            tasks.push_back(startTranscription(*worker, std::vector<float>(count, 0.5f)));
        }
        testing::pumpUntil(
            [&] { return std::ranges::all_of(tasks, [](auto& task) { return task.isFinished(); }); });
        EXPECT_EQ(tasks[0].get(), "samples=3 first=0.5 last=0.5 sum=1.5") << c.name;
        EXPECT_EQ(tasks[1].get(), "samples=5 first=0.5 last=0.5 sum=2.5") << c.name;
        EXPECT_EQ(tasks[2].get(), "samples=7 first=0.5 last=0.5 sum=3.5") << c.name;
        EXPECT_EQ(workersStarted(), c.workers) << c.name;
        stop(*worker);
    }
}

TEST_F(GGUFParakeetWorkerConcurrencyTest, AStopDuringARequestWaitsForItsAnswer)
{
    auto worker = makeWorker({ "answer-delay-ms 300", "announce " + announced.string() });
    auto transcription = startTranscription(*worker, std::vector<float>(4, 1.0f));
    ASSERT_TRUE(testing::waitForEntries(announced, 1));
    auto stopping = spawn(mainExecutor(), [&]() -> Async<void> { co_await worker->stop(); });
    testing::pumpUntil([&] { return transcription.isFinished() && stopping.isFinished(); });
    EXPECT_EQ(transcription.get(), "samples=4 first=1 last=1 sum=4");
    EXPECT_FALSE(pidOf(*worker).has_value());
}

TEST_F(GGUFParakeetWorkerConcurrencyTest, ARequestCancelledWhileWaitingLeavesTheOthersAndTheWorkerAlone)
{
    // The first answer comes late enough for the cancellation to reach the waiting request well before.
    auto worker = makeWorker({ "answer-delay-ms 2000", "announce " + announced.string() });
    auto first = startTranscription(*worker, std::vector<float>(2, 1.0f));
    ASSERT_TRUE(testing::waitForEntries(announced, 1));
    auto waiting = startTranscription(*worker, std::vector<float>(3, 1.0f));
    pidOf(*worker); // the actor has taken the waiting request in
    waiting.cancel();
    testing::pumpUntil([&] { return waiting.isFinished(); });
    auto last = startTranscription(*worker, std::vector<float>(4, 1.0f));
    testing::pumpUntil([&] { return first.isFinished() && last.isFinished(); });
    EXPECT_EQ(first.get(), "samples=2 first=1 last=1 sum=2");
    EXPECT_THROW(waiting.get(), CancellationError);
    EXPECT_EQ(last.get(), "samples=4 first=1 last=1 sum=4");
    EXPECT_EQ(workersStarted(), 1) << "the cancelled request did not stop the worker";
    stop(*worker);
}

TEST(GGUFParakeetWorkerModelURL, PrefersTheModelFolderOverTheRoot)
{
    testing::SpeechTestFolder folder;
    auto build = testing::workerBuild("custom.bin");
    EXPECT_EQ(GGUFParakeetWorker::modelURL(build), folder.modelsRoot() / "custom.bin");
    AtomicFile::write(folder.modelsRoot() / "custom.bin", "x");
    EXPECT_EQ(GGUFParakeetWorker::modelURL(build), folder.modelsRoot() / "custom.bin");
    std::filesystem::create_directories(folder.modelsRoot() / "gguf-parakeet");
    AtomicFile::write(folder.modelsRoot() / "gguf-parakeet" / "custom.bin", "x");
    EXPECT_EQ(GGUFParakeetWorker::modelURL(build), folder.modelsRoot() / "gguf-parakeet" / "custom.bin");

    build.TSGGUFModelFilename.clear();
    EXPECT_EQ(GGUFParakeetWorker::modelURL(build), folder.modelsRoot() / "parakeet-v3-Q8_0.gguf");
}

} // namespace
} // namespace tessary
