// The speech-model download front over the real transcriber (worker engine, fake worker) and the model
// service on 127.0.0.1: a download run ends with the model installed and ready, the served model replacing
// the embedded recogniser where the service offers it.
#include "Delivery/ModelDownloadManager.h"
#include "Foundation/Process.h"
#include "Platform/Speech/FakeSpeechRuntime.h"
#include "Platform/Speech/SpeechModelDescriptor.h"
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
    std::string workerModelArchive(std::vector<std::string> script = { "answer echo" })
    {
        auto source = testFolder.root() / "source";
        testing::writeScript(source / "gguf-parakeet-1.0" / "fake.model", script);
        auto file = testFolder.root() / "model.tar.gz";
        auto made = Process::run(
            { "/usr/bin/tar", "-czf", file.string(), "-C", source.string(), "gguf-parakeet-1.0" });
        EXPECT_TRUE(made.exit.succeeded()) << made.errorOutput;
        return AtomicFile::read(file).value();
    }

    // Installs the system's English recogniser model; the transcriber then places its descriptor as the
    // worker's model file, and the fake worker echoes under it.
    std::filesystem::path installSystemModel()
    {
        auto descriptor = platform::SpeechModelDescriptor::systemEnglish(systemModel);
        for (const auto& file :
            { descriptor.acousticModel / "mdef", descriptor.dictionary, *descriptor.languageModel }) {
            std::filesystem::create_directories(file.parent_path());
            AtomicFile::write(file, "model part");
        }
        return testFolder.modelsRoot() / "gguf-parakeet" / "fake.model";
    }

    std::string transcribeTake(ParakeetTranscriber& transcriber)
    {
        return testing::runOnMain([&]() -> Async<std::string> {
            co_return co_await transcriber.transcribe(std::vector<float>(4800, 0.5f));
        });
    }

    // Runs a download to its end; its successes.
    int download(ModelDownloadManager& manager)
    {
        int successes = 0;
        manager.startDownload([&] { ++successes; });
        EXPECT_TRUE(testing::pumpUntil([&] { return !manager.isDownloading(); }, 60s));
        return successes;
    }

    std::shared_ptr<ParakeetTranscriber> makeTranscriber(std::optional<std::string> gate = std::nullopt)
    {
        ParakeetTranscriber::Dependencies dependencies;
        dependencies.runtime = &runtime;
        dependencies.status = &status;
        dependencies.clock = &clock;
        dependencies.build = testing::workerBuild();
        dependencies.workerExecutable = testing::fakeWorker();
        dependencies.systemSpeechModel = systemModel;
        dependencies.gate = GateClient(gate.value_or(service.baseURL()));
        dependencies.downloader = downloader;
        dependencies.resumeStore = LLMResumeDataStore(testFolder.root() / "resume");
        return ParakeetTranscriber::create(dependencies);
    }

    testing::SpeechTestFolder testFolder;
    // Not installed unless a test installs it.
    std::filesystem::path systemModel = testFolder.root() / "system-model";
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

TEST_F(SpeechModelDownloadFrontTest, TheServedModelReplacesTheEmbeddedRecogniser)
{
    service.offer("parakeetGGUF", workerModelArchive({ "answer text", "text \"served model\"" }));
    auto modelFile = installSystemModel();
    auto transcriber = makeTranscriber();
    ASSERT_TRUE(transcriber->isBundleInstalled());
    ASSERT_TRUE(transcriber->runsEmbeddedModel());
    testing::runOnMain([&]() -> Async<void> { co_await transcriber->warmUp(); });
    EXPECT_EQ(transcribeTake(*transcriber), "samples=4800 first=0.5 last=0.5 sum=2400")
        << "the embedded model";
    EXPECT_EQ(service.modelRequests(), 0) << "a warm-up never fetches";

    ASSERT_TRUE(testing::pumpUntil([&] { return status.phase() == SpeechModelStatus::Phase::ready(); }));
    std::vector<SpeechModelStatus::Phase::Kind> phases;
    QObject::connect(
        &status, &SpeechModelStatus::phaseChanged, [&] { phases.push_back(status.phase().kind); });
    ModelDownloadManager manager(transcriber, downloader, status, clock);
    EXPECT_EQ(download(manager), 1);

    EXPECT_EQ(manager.phase(), Phase::ready());
    ASSERT_TRUE(testing::pumpUntil([&] { return status.phase() == SpeechModelStatus::Phase::ready(); }));
    ASSERT_FALSE(phases.empty());
    EXPECT_EQ(phases.front(), SpeechModelStatus::Phase::Kind::working)
        << "the status shows the replacing download, though a model was ready";
    EXPECT_EQ(service.requestedModels(), std::vector<std::string>({ "parakeet-gguf" }));
    EXPECT_FALSE(transcriber->runsEmbeddedModel());
    EXPECT_EQ(AtomicFile::read(modelFile), "answer text\ntext \"served model\"\n");
    EXPECT_EQ(transcribeTake(*transcriber), "served model") << "the worker runs the served model now";
    testing::runOnMain([&]() -> Async<void> { co_await transcriber->unload(); });
}

TEST_F(SpeechModelDownloadFrontTest, WhereNoServedModelCanBeHadTheEmbeddedRecogniserStays)
{
    const struct {
        const char* name;
        std::optional<std::string> gate;
    } cases[] = {
        { "the manifest offers no speech model", std::nullopt },
        { "no service address", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto modelFile = installSystemModel();
        auto transcriber = makeTranscriber(c.gate);
        ASSERT_TRUE(transcriber->runsEmbeddedModel());
        const auto descriptor = AtomicFile::read(modelFile);
        ModelDownloadManager manager(transcriber, downloader, status, clock);
        EXPECT_EQ(download(manager), 1) << "the download ends well, on the embedded model";
        EXPECT_EQ(manager.phase(), Phase::ready());
        EXPECT_TRUE(transcriber->runsEmbeddedModel());
        EXPECT_EQ(AtomicFile::read(modelFile), descriptor);
        EXPECT_EQ(transcribeTake(*transcriber), "samples=4800 first=0.5 last=0.5 sum=2400");
        EXPECT_EQ(service.modelRequests(), 0);
        testing::runOnMain([&]() -> Async<void> { co_await transcriber->unload(); });
    }
}

} // namespace
} // namespace tessary
