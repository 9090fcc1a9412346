#include "Delivery/TestArchive.h"
#include "Foundation/AtomicFile.h"
#include "Foundation/Process.h"
#include "Maker/GateClient.h"
#include "Platform/Audio/PulseAudioPlatform.h"
#include "Platform/Capture/AlsaMicrophoneCapture.h"
#include "Platform/Speech/SpeechModelDescriptor.h"
#include "Shell/LiveOnboardingEngine.h"
#include "Shell/ServicesTestWorld.h"
#include "Speech/SpeechTestSupport.h"
#include "support/AlsaPulseRoute.h"
#include "support/ModelService.h"
#include "support/PulseAudioServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace tessary {
namespace {

namespace fs = std::filesystem;
using Engine = OnboardingEngine;
using TryOutcome = Engine::TryOutcome;

constexpr const char* tier = "qwen4b";
// The rate espeak-ng speaks at; the virtual microphone runs at it, so its WAV plays as it is.
constexpr int spokenRate = 22050;

// A small tier archive.
std::string tierArchive()
{
    return testing::smallTierArchive(tier, 200'000, 7);
}

// The live engine over a service graph with the real recorder on a private sound server, the real worker
// transcriber with a small grammar, the polish service on its scriptable runtime and the real tier download
// from a model service on 127.0.0.1. Time is real: the microphone records real audio.
class LiveOnboardingEngineLive : public ::testing::Test {
protected:
    LiveOnboardingEngineLive()
    {
        service.offerTier(tier, tierArchive());
        world.build = testing::workerBuild("test.model");
        world.workerExecutable = testing::realWorker();
        tierDownloads.modelRequest = [this](const std::string& name) {
            platform::HttpRequest request;
            request.url = service.baseURL() + "v1/model/" + name;
            return request;
        };
        tierDownloads.validateAndCommitTier
            = [](std::string, RemoteTier, fs::path, LLMDownloadManager::CommitStep commit) -> Async<void> {
            commit();
            co_return;
        };
    }

    // The graph goes before the download manager it was built over.
    void TearDown() override
    {
        engine.reset();
        if (world.graph) {
            testing::runOnMain(
                [recorder = world.graph->recorder(), speech = world.graph->transcriber()]() -> Async<void> {
                    co_await recorder->teardown();
                    co_await speech->unload();
                });
        }
        world.graph.reset();
        testing::drainMainLoop();
    }

    ServicesEnvironment environment()
    {
        auto base = world.environment();
        ServicesEnvironment made { base.state, base.clock, base.build, base.speechModelStatus, tierDownloads,
            base.permissions, base.vocabulary, base.recordings, base.onboarding, base.targets,
            base.loginItems };
        made.makeRecorder = [this] {
            return AudioRecorder::create({ &audio, platform::AlsaMicrophoneCapture::maker(), nullptr });
        };
        made.makeTranscriber = base.makeTranscriber;
        made.makeDownloadManager = base.makeDownloadManager;
        made.makeHotkeys = base.makeHotkeys;
        made.polishEngine = base.polishEngine;
        made.makeDictation = base.makeDictation;
        return made;
    }

    void makeEngine()
    {
        world.graph = std::make_unique<SystemServices>(environment());
        engine = LiveOnboardingEngine::make(*world.graph,
            { [gate = GateClient(service.baseURL())] { return gate.fetchRemoteManifest(); }, segments,
                world.replacements, audio });
    }

    // A few sentences of a fixed shape, so that the recogniser keeps to what synthetic speech said.
    void writeTestGrammar()
    {
        const auto system = platform::SpeechModelDescriptor::defaultSystemRoot();
        const auto models = world.home / "data" / "wordmere" / "models" / "gguf-parakeet";
        testing::writeScript(models / "test.gram",
            { "#JSGF V1.0;", "grammar test;", "public <sentence> = <greeting> <subject> [this is a <thing>];",
                "<greeting> = hello | good morning | goodbye;", "<subject> = world | everyone | there;",
                "<thing> = test | trial | tone;" });
        platform::SpeechModelDescriptor descriptor { system / "en-us", system / "cmudict-en-us.dict",
            std::nullopt, fs::path("test.gram") };
        AtomicFile::write(models / "test.model", descriptor.serialized());
    }

    void deployTier()
    {
        const auto llm = world.llm();
        const auto folder = llm / tier;
        fs::create_directories(folder);
        AtomicFile::write(folder / "config.json", "{}");
        AtomicFile::write(
            folder / "system-prompts.json", R"({"general":"Tidy.","casual":"Light.","formal":"Formal."})");
        AtomicFile::write(folder / "model.safetensors", "w");
        TierManifest::upsert(tier, "D1 Azu", "1", std::nullopt, tier, llm / TierManifest::fileName, llm);
    }

    bool isRecording()
    {
        return testing::runOnMain([recorder = world.graph->recorder()]() -> Async<bool> {
            co_return co_await recorder->isRecording();
        });
    }

    testing::ServicesTestWorld world;
    testing::PulseAudioServer server { spokenRate };
    testing::AlsaPulseRoute route { world.home.path(), std::getenv("PULSE_SERVER") };
    platform::PulseAudioPlatform audio;
    testing::ModelService service;
    SegmentedArtifactDownload segments = SegmentedArtifactDownload::live();
    LLMDownloadManager tierDownloads { ModelDeliveryBackend::live(world.build),
        LLMResumeDataStore { world.home / "resume" }, std::chrono::duration<double>(5.0), world.clock,
        SegmentedArtifactDownload::live() };
    std::optional<Engine> engine;
};

TEST_F(LiveOnboardingEngineLive, ASpokenTestTakeIsTranscribedThenPolished)
{
    const auto wav = world.home / "spoken.wav";
    // The recogniser's acoustic model is US English: the default (British) voice loses words to it.
    const auto spoken
        = Process::run({ "espeak-ng", "-v", "en-us", "-w", wav.string(), "hello world this is a test" });
    ASSERT_TRUE(spoken.exit.succeeded()) << "espeak-ng: " << spoken.errorOutput;
    writeTestGrammar();
    deployTier();
    world.languageModel->enqueueRun({ { "Hello world, this is a test." } });
    makeEngine();

    engine->startTryRecording();
    ASSERT_TRUE(testing::pumpUntil([&] { return isRecording(); }));
    server.playSamples(wav);
    ASSERT_TRUE(testing::pumpUntil([&] { return server.clipPlayed(); }));
    std::vector<TryOutcome> outcomes;
    engine->stopTryRecording([&outcomes](TryOutcome outcome) { outcomes.push_back(std::move(outcome)); });
    ASSERT_TRUE(testing::pumpUntil(
        [&] { return !outcomes.empty() && outcomes.back().kind != TryOutcome::Kind::transcribed; },
        std::chrono::seconds(60)));

    ASSERT_EQ(outcomes.size(), 2u) << outcomes.back().text;
    EXPECT_EQ(outcomes[0].kind, TryOutcome::Kind::transcribed);
    EXPECT_NE(outcomes[0].text.find("hello"), std::string::npos) << outcomes[0].text;
    EXPECT_EQ(outcomes[1], TryOutcome::polished("Hello world, this is a test."));
}

TEST_F(LiveOnboardingEngineLive, AServedTierArchiveIsDownloadedToInstalled)
{
    makeEngine();
    std::vector<Engine::TierProgress> reports;
    engine->startTierDownloads({ tier },
        [&reports](const std::string&, Engine::TierProgress progress) { reports.push_back(progress); });
    ASSERT_TRUE(testing::pumpUntil(
        [&] {
            return !reports.empty()
                && (reports.back().phase.kind == Engine::TierProgress::Phase::Kind::ready
                    || reports.back().phase.kind == Engine::TierProgress::Phase::Kind::failed);
        },
        std::chrono::seconds(60)));

    EXPECT_EQ(reports.back(),
        (Engine::TierProgress { Engine::TierProgress::Phase::ready(), 1.0, "Installed \u2713" }))
        << reports.back().caption;
    auto installed = TierManifest::load(world.llm() / TierManifest::fileName);
    ASSERT_TRUE(installed.has_value());
    EXPECT_TRUE(installed->isDeployed(tier, world.build));
}

} // namespace
} // namespace tessary
