#include "Platform/Speech/FakeSpeechRuntime.h"
#include "Speech/ParakeetTranscriber.h"
#include "Speech/SpeechTestSupport.h"

#include <gmock/gmock.h>

#include <csignal>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using Phase = SpeechModelStatus::Phase;
using StateKind = ParakeetTranscriber::State::Kind;
using ErrorKind = ParakeetTranscriber::EngineError::Kind;

class ParakeetTranscriberTest : public ::testing::Test {
protected:
    std::shared_ptr<ParakeetTranscriber> makeTranscriber(BuildInfo build)
    {
        ParakeetTranscriber::Dependencies dependencies;
        dependencies.runtime = &runtime;
        dependencies.status = &status;
        dependencies.clock = &clock;
        dependencies.build = std::move(build);
        dependencies.workerExecutable = testing::fakeWorker();
        dependencies.systemSpeechModel = folder.root() / "no-system-model";
        return ParakeetTranscriber::create(std::move(dependencies));
    }

    std::filesystem::path workerModel() const { return folder.modelsRoot() / "gguf-parakeet" / "fake.model"; }

    std::shared_ptr<ParakeetTranscriber> workerTranscriber(const std::vector<std::string>& script)
    {
        testing::writeScript(workerModel(), script);
        return makeTranscriber(testing::workerBuild());
    }

    void warmUp(ParakeetTranscriber& transcriber)
    {
        testing::runOnMain([&]() -> Async<void> { co_await transcriber.warmUp(); });
    }

    std::string transcribe(ParakeetTranscriber& transcriber, std::vector<float> samples)
    {
        return testing::runOnMain(
            [&, samples]() -> Async<std::string> { co_return co_await transcriber.transcribe(samples); });
    }

    ParakeetTranscriber::State stateOf(ParakeetTranscriber& transcriber)
    {
        return testing::runOnMain(
            [&]() -> Async<ParakeetTranscriber::State> { co_return co_await transcriber.state(); });
    }

    std::optional<ErrorKind> transcriptionError(ParakeetTranscriber& transcriber, std::vector<float> samples)
    {
        try {
            transcribe(transcriber, std::move(samples));
        } catch (const ParakeetTranscriber::EngineError& error) {
            return error.kind();
        }
        return std::nullopt;
    }

    void unload(ParakeetTranscriber& transcriber)
    {
        testing::runOnMain([&]() -> Async<void> { co_await transcriber.unload(); });
    }

    testing::SpeechTestFolder folder;
    platform::FakeSpeechRuntime runtime;
    SpeechModelStatus status;
    ManualClock clock;
    ScopedLogCapture logs;
};

TEST(ParakeetTranscriberEngine, ChoiceFollowsTheTwoSwitches)
{
    struct Case {
        bool enabled;
        bool prototype;
        bool worker;
    };
    const Case cases[]
        = { { true, false, true }, { true, true, true }, { false, true, true }, { false, false, false } };
    for (const auto& c : cases) {
        BuildInfo build;
        build.TSGGUFEnabled = c.enabled;
        build.TSGGUFPrototype = c.prototype;
        EXPECT_EQ(ParakeetTranscriber::useGGUFPrototype(build), c.worker) << c.enabled << c.prototype;
    }
    EXPECT_TRUE(ParakeetTranscriber::useGGUFPrototype(BuildInfo::compiled()))
        << "the worker engine is the default";
}

TEST(ParakeetTranscriberPadding, PadsShortTakesWithSilenceAtTheEnd)
{
    auto padded = ParakeetTranscriber::inferenceSamples(std::vector<float>(1600, 0.5f));
    ASSERT_EQ(padded.size(), 4800u);
    EXPECT_EQ(padded[1599], 0.5f);
    EXPECT_EQ(padded[1600], 0.0f);
    EXPECT_EQ(ParakeetTranscriber::inferenceSamples(std::vector<float>(4801, 0.5f)).size(), 4801u);
}

TEST_F(ParakeetTranscriberTest, VeryShortTakesAreEmptyWhateverTheState)
{
    auto transcriber = makeTranscriber(testing::workerBuild());
    EXPECT_EQ(transcribe(*transcriber, std::vector<float>(1599, 0.5f)), "");
    EXPECT_EQ(transcriptionError(*transcriber, std::vector<float>(1600, 0.5f)), ErrorKind::notReady);
}

TEST_F(ParakeetTranscriberTest, WorkerEngineSendsAPaddedFrameAndReturnsTheText)
{
    auto transcriber = workerTranscriber({ "answer echo" });
    warmUp(*transcriber);
    EXPECT_EQ(stateOf(*transcriber).kind, StateKind::ready);
    EXPECT_EQ(
        transcribe(*transcriber, std::vector<float>(1600, 0.5f)), "samples=4800 first=0.5 last=0 sum=800");
    EXPECT_EQ(transcribe(*transcriber, std::vector<float>(5000, 0.25f)),
        "samples=5000 first=0.25 last=0.25 sum=1250");
    testing::pumpUntil([&] { return status.phase() == Phase::ready(); });
    EXPECT_EQ(logs->count("parakeet: GGUF ready totalMs=0"), 1u);
    unload(*transcriber);
}

TEST_F(ParakeetTranscriberTest, WorkerFailuresBecomeTranscriptionFailures)
{
    auto transcriber = workerTranscriber({ "answer fail" });
    warmUp(*transcriber);
    try {
        transcribe(*transcriber, std::vector<float>(2000, 0.1f));
        ADD_FAILURE() << "transcription succeeded";
    } catch (const ParakeetTranscriber::EngineError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::transcriptionFailed);
        EXPECT_EQ(
            error.message(), "Parakeet transcription failed: Speech recognition failed during recognition.");
    }
    EXPECT_EQ(stateOf(*transcriber).kind, StateKind::ready) << "the next take may succeed";
    unload(*transcriber);
}

TEST_F(ParakeetTranscriberTest, AWorkerThatDoesNotStartFailsTheLoad)
{
    auto transcriber = workerTranscriber({ "ready fail", "stage loading" });
    try {
        warmUp(*transcriber);
        ADD_FAILURE() << "warm-up succeeded";
    } catch (const ParakeetTranscriber::EngineError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::modelLoadFailed);
        EXPECT_EQ(error.message(), "Parakeet model load failed: Speech recognition failed during loading.");
    }
    EXPECT_EQ(stateOf(*transcriber),
        ParakeetTranscriber::State::failedWith("Speech recognition failed during loading."));
    testing::pumpUntil([&] { return status.phase() == Phase::failed("Couldn't prepare the speech model"); });
}

TEST_F(ParakeetTranscriberTest, TranscribingWhileLoadingIsNotReady)
{
    auto transcriber = workerTranscriber({ "ready none" });
    auto load = spawn(mainExecutor(), [&]() -> Async<void> { co_await transcriber->warmUp(); });
    testing::pumpUntil([&] { return stateOf(*transcriber).kind == StateKind::loading; });
    EXPECT_EQ(transcriptionError(*transcriber, std::vector<float>(1600, 0.5f)), ErrorKind::notReady);
    EXPECT_FALSE(
        testing::runOnMain([&]() -> Async<bool> { co_return co_await transcriber->isTranscribing(); }));
    testing::finishAdvancing(load, clock, 10s);
    EXPECT_THROW(load.get(), ParakeetTranscriber::EngineError);
}

TEST_F(ParakeetTranscriberTest, TwoOverlappingWarmUpsShareTheOutcome)
{
    auto transcriber = workerTranscriber({ "ready-delay-ms 300" });
    auto first = spawn(mainExecutor(), [&]() -> Async<void> { co_await transcriber->warmUp(); });
    testing::pumpUntil([&] { return stateOf(*transcriber).kind == StateKind::loading; });
    auto second = spawn(mainExecutor(), [&]() -> Async<void> { co_await transcriber->warmUp(); });
    testing::finishAdvancing(second, clock, 100ms);
    EXPECT_NO_THROW(second.get());
    testing::pumpUntil([&] { return first.isFinished(); });
    EXPECT_NO_THROW(first.get());
    EXPECT_EQ(testing::runOnMain(
                  [&]() -> Async<std::uint64_t> { co_return co_await transcriber->loadGeneration(); }),
        1u);
    unload(*transcriber);
}

TEST_F(ParakeetTranscriberTest, AWaitingWarmUpGetsTheFailureText)
{
    auto transcriber = workerTranscriber({ "ready-delay-ms 300", "ready fail", "stage probe" });
    auto first = spawn(mainExecutor(), [&]() -> Async<void> { co_await transcriber->warmUp(); });
    testing::pumpUntil([&] { return stateOf(*transcriber).kind == StateKind::loading; });
    auto second = spawn(mainExecutor(), [&]() -> Async<void> { co_await transcriber->warmUp(); });
    testing::finishAdvancing(second, clock, 100ms);
    try {
        second.get();
        ADD_FAILURE() << "the waiting warm-up succeeded";
    } catch (const ParakeetTranscriber::EngineError& error) {
        EXPECT_EQ(error.message(), "Parakeet model load failed: Speech recognition failed during probe.");
    }
    testing::pumpUntil([&] { return first.isFinished(); });
}

// An unload during a worker load, and a newer load that finishes first: the superseded load stops only the
// worker it started and leaves the newer load's state, worker and status alone.
TEST_F(ParakeetTranscriberTest, ASupersededWorkerLoadLeavesTheNewerLoadAlone)
{
    auto announced = folder.root() / "started";
    std::filesystem::create_directories(announced);
    auto transcriber = workerTranscriber({ "ready-delay-ms 1500", "announce " + announced.string() });
    auto older = spawn(mainExecutor(), [&]() -> Async<void> { co_await transcriber->warmUp(); });
    ASSERT_TRUE(testing::waitForEntries(announced, 1));
    auto olderPid = std::stoi(std::filesystem::directory_iterator(announced)->path().filename().string());

    unload(*transcriber);
    testing::writeScript(workerModel(), { "answer echo", "announce " + announced.string() });
    warmUp(*transcriber);
    testing::pumpUntil([&] { return status.phase() == Phase::ready(); });

    testing::pumpUntil([&] { return older.isFinished(); });
    EXPECT_THROW(older.get(), CancellationError);
    EXPECT_EQ(stateOf(*transcriber).kind, StateKind::ready);
    testing::drainMainLoop();
    EXPECT_EQ(status.phase(), Phase::ready());
    EXPECT_NE(::kill(olderPid, 0), 0) << "the superseded load stopped its own worker";
    EXPECT_EQ(
        transcribe(*transcriber, std::vector<float>(4800, 1.0f)), "samples=4800 first=1 last=1 sum=4800");
    unload(*transcriber);
}

TEST_F(ParakeetTranscriberTest, UnloadResetsEvenWithNothingLoaded)
{
    auto transcriber = makeTranscriber(testing::workerBuild());
    unload(*transcriber);
    EXPECT_EQ(stateOf(*transcriber).kind, StateKind::unloaded);
    EXPECT_EQ(testing::runOnMain(
                  [&]() -> Async<std::uint64_t> { co_return co_await transcriber->loadGeneration(); }),
        1u);
    auto snapshot = testing::runOnMain([&]() -> Async<ParakeetTranscriber::ProgressSnapshot> {
        co_return co_await transcriber->progressSnapshot();
    });
    EXPECT_EQ(snapshot.totalBytes, ParakeetTranscriber::expectedModelBytes);
    EXPECT_EQ(snapshot.stage, ParakeetTranscriber::ProgressSnapshot::Stage::other);
}

TEST_F(ParakeetTranscriberTest, RuntimeEngineLoadsWarmsAndTrimsItsText)
{
    runtime.setInstalled(true);
    runtime.setTranscript("  hello there\n");
    auto transcriber = makeTranscriber(testing::runtimeBuild());
    auto bundle = transcriber->bundleDir();
    for (auto name :
        { "Preprocessor.mlmodelc", "Encoder.mlmodelc", "Decoder.mlmodelc", "JointDecisionv3.mlmodelc" }) {
        std::filesystem::create_directories(bundle / name);
        AtomicFile::write(bundle / name / "coremldata.bin", "m");
    }
    AtomicFile::write(bundle / "parakeet_vocab.json", R"({"0": "a"})");
    warmUp(*transcriber);
    EXPECT_EQ(runtime.managersCreated(), 1);
    EXPECT_EQ(runtime.downloads(), 0);
    EXPECT_EQ(transcribe(*transcriber, std::vector<float>(2000, 0.5f)), "hello there");
    EXPECT_EQ(transcribe(*transcriber, std::vector<float>(6000, 0.5f)), "hello there");
    auto transcriptions = runtime.transcriptions();
    ASSERT_EQ(transcriptions.size(), 3u) << "the warm prediction and two takes";
    EXPECT_EQ(transcriptions[0].samples, std::vector<float>(4800, 0.0f));
    EXPECT_EQ(transcriptions[1].sampleCount, 4800u);
    EXPECT_EQ(transcriptions[2].sampleCount, 6000u);
    for (const auto& transcription : transcriptions) {
        EXPECT_EQ(transcription.decoderLayers, 2);
        EXPECT_EQ(transcription.decoderUsesBefore, 0) << "every transcription has a fresh decoder state";
    }
    unload(*transcriber);
    EXPECT_EQ(runtime.cleanups(), 1);
}

TEST_F(ParakeetTranscriberTest, RuntimeFailuresIncludingCancellationBecomeTranscriptionFailures)
{
    runtime.setInstalled(true);
    auto transcriber = makeTranscriber(testing::runtimeBuild());
    auto bundle = transcriber->bundleDir();
    for (auto name :
        { "Preprocessor.mlmodelc", "Encoder.mlmodelc", "Decoder.mlmodelc", "JointDecisionv3.mlmodelc" }) {
        std::filesystem::create_directories(bundle / name);
        AtomicFile::write(bundle / name / "coremldata.bin", "m");
    }
    AtomicFile::write(bundle / "parakeet_vocab.json", R"({"0": "a"})");
    warmUp(*transcriber);
    runtime.failTranscriptions(std::make_exception_ptr(CancellationError()));
    EXPECT_EQ(
        transcriptionError(*transcriber, std::vector<float>(2000, 0.5f)), ErrorKind::transcriptionFailed);
}

TEST_F(ParakeetTranscriberTest, TheRuntimeEngineTriesThreeTimesThenReportsTheDownloadFailure)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        runtime.queueDownloadFailure(std::make_exception_ptr(std::runtime_error("offline")));
    }
    auto transcriber = makeTranscriber(testing::runtimeBuild());
    auto start = clock.now();
    auto load = spawn(mainExecutor(), [&]() -> Async<void> { co_await transcriber->warmUp(); });
    testing::finishAdvancing(load, clock, 100ms);
    try {
        load.get();
        ADD_FAILURE() << "the warm-up succeeded";
    } catch (const ParakeetTranscriber::EngineError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::modelDownloadFailed);
        EXPECT_EQ(error.message(),
            "Parakeet model download failed: Parakeet v3 could not be downloaded after 3 attempts: offline");
    }
    EXPECT_EQ(runtime.downloads(), 3);
    EXPECT_GE(clock.now() - start, 3s) << "pauses of 1 s and 2 s between the attempts";
    EXPECT_EQ(logs->count("parakeet: gate path unusable (", LogLevel::error), 1u)
        << "no service in this build";
    testing::pumpUntil([&] {
        return status.phase() == Phase::failed("Couldn't download the speech model \u2014 press Retry");
    });
    EXPECT_EQ(stateOf(*transcriber), ParakeetTranscriber::State::failedWith("offline"));
}

TEST_F(ParakeetTranscriberTest, SnapshotClassifiesTheStatusText)
{
    // A ready-delayed worker load holds the status at "Preparing…" while the snapshot is read.
    auto transcriber = workerTranscriber({ "ready none" });
    auto load = spawn(mainExecutor(), [&]() -> Async<void> { co_await transcriber->warmUp(); });
    testing::pumpUntil([&] { return stateOf(*transcriber).kind == StateKind::loading; });
    auto snapshot = testing::runOnMain([&]() -> Async<ParakeetTranscriber::ProgressSnapshot> {
        co_return co_await transcriber->progressSnapshot();
    });
    EXPECT_EQ(snapshot.stage, ParakeetTranscriber::ProgressSnapshot::Stage::preparing);
    EXPECT_FALSE(snapshot.isFallback);
    EXPECT_EQ(snapshot.totalBytes, ParakeetTranscriber::expectedModelBytes);
    testing::finishAdvancing(load, clock, 10s);
}

TEST_F(ParakeetTranscriberTest, EmbeddedModelIsPlacedWhenTheSystemModelIsInstalled)
{
    auto system = folder.root() / "system";
    std::filesystem::create_directories(system / "en-us");
    AtomicFile::write(system / "en-us" / "mdef", "m");
    AtomicFile::write(system / "cmudict-en-us.dict", "d");
    AtomicFile::write(system / "en-us.lm.bin", "l");
    ParakeetTranscriber::Dependencies dependencies;
    dependencies.runtime = &runtime;
    dependencies.status = &status;
    dependencies.clock = &clock;
    dependencies.build = testing::workerBuild("tessary-speech.model");
    dependencies.systemSpeechModel = system;
    auto transcriber = ParakeetTranscriber::create(dependencies);
    EXPECT_TRUE(transcriber->isBundleInstalled());
    auto placed = folder.modelsRoot() / "gguf-parakeet" / "tessary-speech.model";
    auto descriptor = platform::SpeechModelDescriptor::parse(*AtomicFile::read(placed), placed.parent_path());
    EXPECT_EQ(descriptor, platform::SpeechModelDescriptor::systemEnglish(system));

    dependencies.build = testing::workerBuild("parakeet-v3-Q8_0.gguf");
    EXPECT_FALSE(ParakeetTranscriber::create(dependencies)->isBundleInstalled())
        << "a GGUF name gets no descriptor";
}

} // namespace
} // namespace tessary
