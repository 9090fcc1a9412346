// The speech-model download front over the real transcriber (worker engine, fake worker) and the model
// service on 127.0.0.1: a download run ends with the model installed and ready.
#include "Delivery/ModelDownloadManager.h"
#include "Foundation/Process.h"
#include "Platform/Speech/FakeSpeechRuntime.h"
#include "Speech/ParakeetTranscriber.h"
#include "Speech/SpeechTestSupport.h"
#include "support/ModelService.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using Phase = ModelDownloadManager::Phase;

class SpeechModelDownloadFrontTest : public ::testing::Test {
protected:
    // An archive of one folder holding the fake worker script as the model file.
    std::string workerModelArchive()
    {
        auto source = testFolder.root() / "source";
        testing::writeScript(source / "gguf-parakeet-1.0" / "fake.model", { "answer echo" });
        auto file = testFolder.root() / "model.tar.gz";
        auto made = Process::run(
            { "/usr/bin/tar", "-czf", file.string(), "-C", source.string(), "gguf-parakeet-1.0" });
        EXPECT_TRUE(made.exit.succeeded()) << made.errorOutput;
        return AtomicFile::read(file).value();
    }

    std::shared_ptr<ParakeetTranscriber> makeTranscriber()
    {
        ParakeetTranscriber::Dependencies dependencies;
        dependencies.runtime = &runtime;
        dependencies.status = &status;
        dependencies.clock = &clock;
        dependencies.build = testing::workerBuild();
        dependencies.workerExecutable = testing::fakeWorker();
        dependencies.systemSpeechModel = testFolder.root() / "no-system-model";
        dependencies.gate = GateClient(service.baseURL());
        dependencies.downloader = downloader;
        dependencies.resumeStore = LLMResumeDataStore(testFolder.root() / "resume");
        return ParakeetTranscriber::create(dependencies);
    }

    testing::SpeechTestFolder testFolder;
    testing::ModelService service;
    ManualClock clock;
    // The downloader backs off on the test's clock.
    SegmentedArtifactDownload downloader { testFolder.root() / "parts", testFolder.root() / "tmp",
        { .clock = &clock, .jitter = [] { return 0.0; } } };
    platform::FakeSpeechRuntime runtime;
    SpeechModelStatus status;
};

TEST_F(SpeechModelDownloadFrontTest, ADownloadRunInstallsTheModelAndReachesReady)
{
    service.offer("parakeetGGUF", workerModelArchive());
    auto transcriber = makeTranscriber();
    ASSERT_FALSE(transcriber->isBundleInstalled());
    ModelDownloadManager manager(transcriber, downloader, status, clock);
    std::vector<std::string> captions;
    QObject::connect(
        &manager, &ModelDownloadManager::captionChanged, [&] { captions.push_back(manager.caption()); });
    int successes = 0;

    manager.startDownload([&] { ++successes; });
    EXPECT_EQ(manager.caption(), "Connecting to model server\u2026");
    // The run ends on the warm-up's result; the poller's sleeps on the manual clock never need to pass.
    ASSERT_TRUE(testing::pumpUntil([&] { return !manager.isDownloading(); }, 60s));

    EXPECT_EQ(manager.phase(), Phase::ready());
    EXPECT_EQ(manager.caption(), "Ready");
    EXPECT_EQ(captions.back(), "Ready");
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(transcriber->isBundleInstalled());
    EXPECT_TRUE(std::filesystem::exists(testFolder.modelsRoot() / "gguf-parakeet" / "fake.model"));
    EXPECT_EQ(service.requestedModels().size(), 1u);
    testing::pumpUntil([&] { return status.phase() == SpeechModelStatus::Phase::ready(); });
    EXPECT_EQ(testing::runOnMain([&]() -> Async<std::string> {
        co_return co_await transcriber->transcribe(std::vector<float>(4800, 0.5f));
    }),
        "samples=4800 first=0.5 last=0.5 sum=2400");
    testing::runOnMain([&]() -> Async<void> { co_await transcriber->unload(); });
}

} // namespace
} // namespace tessary
