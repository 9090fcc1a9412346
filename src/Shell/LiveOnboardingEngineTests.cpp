#include "App/AppState.h"
#include "App/FakeGeneralPasteboard.h"
#include "Audio/AudioLevelMeter.h"
#include "Audio/SoundCues.h"
#include "Delivery/LLMDownloadManager.h"
#include "Delivery/ModelDownloadManager.h"
#include "Delivery/ModelPaths.h"
#include "Foundation/AsyncStream.h"
#include "Foundation/AtomicFile.h"
#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Pill/FakeAnnouncer.h"
#include "Pill/PillController.h"
#include "Pill/PillWindow.h"
#include "Platform/Appearance/FakeAppearance.h"
#include "Platform/Overlay/FakeOverlayPanel.h"
#include "Platform/Overlay/FakePointerMonitor.h"
#include "Platform/Overlay/FakeScreenLayout.h"
#include "Platform/Sound/FakeCuePlayer.h"
#include "Shell/LiveOnboardingEngine.h"
#include "Theme/FrameTicker.h"
#include "support/MainLoop.h"
#include "support/TemporaryFolder.h"
#include "support/TestStoreFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using Engine = OnboardingEngine;
using TierProgress = Engine::TierProgress;
using TierPhase = TierProgress::Phase;
using TryOutcome = Engine::TryOutcome;
using SpeechPhase = ModelDownloadManager::Phase::Kind;

// A recognizer whose warm-ups end at once (with `warmUpError` when set) or, while held, when the test ends
// them; its reported progress is set by the test.
class HeldSpeechModel final : public SpeechModelProvider {
public:
    bool installed = false;
    bool holdWarmUps = false;
    std::optional<std::string> warmUpError;
    ProgressSnapshot snapshot { 0, ModelDownloadManager::expectedTotalBytes,
        ProgressSnapshot::Stage::preparing, false, 0 };
    int warmUps = 0;
    // A held warm-up ends with the text as its failure, or successfully for none.
    AsyncStream<std::optional<std::string>> heldEnds;

    bool isBundleInstalled() const override { return installed; }
    bool usesWorkerEngine() const override { return true; }
    Async<ProgressSnapshot> progressSnapshot() override { co_return snapshot; }
    Async<void> warmUp() override
    {
        ++warmUps;
        auto error = warmUpError;
        if (holdWarmUps) {
            auto next = heldEnds.next();
            auto end = co_await std::move(next);
            error = end ? *end : std::nullopt;
        }
        if (error) {
            throw std::runtime_error(*error);
        }
    }
};

// The engine over real download managers (on a held recognizer and a delivery backend that never answers),
// a real application state and scripted doors for everything else.
class LiveOnboardingEngineTest : public ::testing::Test {
protected:
    LiveOnboardingEngineTest()
    {
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        tierDownloads.modelRequest = [](const std::string&) { return platform::HttpRequest {}; };
        EngineActions actions;
        actions.setPillVisibility = [this](bool on) { commands.push_back(on ? "pill on" : "pill off"); };
        actions.setPillRestHidden
            = [this](bool hidden) { commands.push_back(hidden ? "rest hidden" : "rest shown"); };
        actions.makePolishModelActive
            = [this](const std::string& tier) { commands.push_back("activate " + tier); };
        state.setActions(std::move(actions));
    }

    ~LiveOnboardingEngineTest() override
    {
        for (const auto& fetch : fetches) {
            fetch.finish();
        }
        speech->heldEnds.finish();
        recorderStarts.finish();
        testing::drainMainLoop();
        engine.reset();
        testing::drainMainLoop();
        ::unsetenv("XDG_DATA_HOME");
    }

    LiveOnboardingEngineServices doors()
    {
        LiveOnboardingEngineServices made { state, speechDownloads, tierDownloads, levelMeter };
        made.speechModelInstalled = [this] { return speechOnDisk; };
        made.fetchRemoteManifest = [this]() -> Async<RemoteManifest> {
            fetches.emplace_back();
            auto next = fetches.back().next();
            auto answer = co_await std::move(next);
            if (!answer || !*answer) {
                throw std::runtime_error("offline");
            }
            co_return **answer;
        };
        made.installedTiers = [this] { return TierManifest::load(llm() / TierManifest::fileName); };
        made.partialBytes = [](const std::string&) { return std::int64_t(0); };
        made.pauseTier = [this](const std::string& tier) { tierDownloads.cancelDownload(tier); };
        made.discardTier = [this](const std::string& tier) { tierDownloads.discardDownload(tier); };
        made.activatePolishTier = [this](const std::string& tier) {
            commands.push_back("setActiveTier " + tier);
            return tierAccepted;
        };
        made.warmPolish = [this](std::optional<std::string> mode) -> Async<bool> {
            warmedModes.push_back(mode.value_or("none"));
            co_return mode != failingMode;
        };
        made.polish = [this](std::string text) -> Async<PolishResult> {
            polishInputs.push_back(text);
            co_return polishResult;
        };
        made.transcribe = [this](std::vector<float> samples) -> Async<std::string> {
            recorderEvents.push_back("transcribe " + std::to_string(samples.size()));
            if (!transcript) {
                throw std::runtime_error("decoder failed");
            }
            co_return *transcript;
        };
        made.prepareIdleInput = [this]() -> Async<void> {
            recorderEvents.push_back("prepareIdleInput");
            co_return;
        };
        made.warmUpRecorder = [this]() -> Async<void> {
            recorderEvents.push_back("recorder warmUp");
            co_return;
        };
        made.startRecorder = [this]() -> Async<void> {
            recorderEvents.push_back("recorder start");
            if (holdRecorderStart) {
                auto next = recorderStarts.next();
                co_await std::move(next);
            }
            recorderEvents.push_back("recorder started");
        };
        made.stopRecorder = [this]() -> Async<std::vector<float>> {
            recorderEvents.push_back("recorder stop");
            if (!samples) {
                throw std::runtime_error("no take");
            }
            co_return *samples;
        };
        made.microphoneAuthorized = [this] { return microphoneAuthorized; };
        made.vocabulary = [this] { return vocabulary; };
        made.replacements = [this] { return replacements; };
        return made;
    }

    std::filesystem::path llm() const { return ModelPaths::llmRoot(BuildInfo::compiled()); }

    void deployTier(const std::string& tier)
    {
        const auto folder = llm() / tier;
        std::filesystem::create_directories(folder);
        AtomicFile::write(folder / "config.json", "{}");
        AtomicFile::write(folder / "system-prompts.json", R"({"general":"g","casual":"c","formal":"f"})");
        AtomicFile::write(folder / "model.safetensors", "w");
        TierManifest::upsert(tier, "D1 Azu", "1", std::nullopt, tier, llm() / TierManifest::fileName, llm());
    }

    static RemoteManifest manifestWith(const std::vector<std::string>& tiers)
    {
        RemoteManifest manifest;
        manifest.schema = 1;
        for (const auto& tier : tiers) {
            manifest.tiers[tier] = RemoteTier { "2", "key-" + tier, 1'000, std::string(64, 'a') };
        }
        return manifest;
    }

    void startSpeech()
    {
        engine->startParakeetDownload([this](Engine::DownloadProgress value) { progress.push_back(value); },
            [this](Engine::DownloadResult result) { results.push_back(result); });
    }

    // Lets the manager poll the recognizer until it shows the phase.
    void pollUntil(SpeechPhase kind)
    {
        for (int polls = 0; polls < 10 && speechDownloads.phase().kind != kind; ++polls) {
            clock.advance(ModelDownloadManager::pollInterval);
            testing::drainMainLoop();
        }
        ASSERT_EQ(speechDownloads.phase().kind, kind);
        testing::drainMainLoop();
    }

    void endHeldWarmUp(std::optional<std::string> failure = std::nullopt)
    {
        speech->heldEnds.send(std::move(failure));
        testing::pumpUntil([this] { return !speechDownloads.isDownloading(); });
        testing::drainMainLoop();
    }

    Engine::TierCallback recordTiers(const std::string& call)
    {
        return [this, call](const std::string& tier, TierProgress value) {
            tierReports.push_back({ call + " " + tier, std::move(value) });
        };
    }

    // Answers the oldest unanswered manifest fetch.
    void answerFetch(std::optional<RemoteManifest> manifest)
    {
        ASSERT_TRUE(testing::pumpUntil([this] { return fetches.size() > answered; }));
        fetches[answered++].send(std::move(manifest));
        testing::drainMainLoop();
    }

    std::vector<TryOutcome> takeOutcomes()
    {
        std::vector<TryOutcome> outcomes;
        engine->startTryRecording();
        engine->stopTryRecording([&outcomes](TryOutcome outcome) { outcomes.push_back(std::move(outcome)); });
        testing::pumpUntil([&outcomes] {
            return !outcomes.empty() && outcomes.back().kind != TryOutcome::Kind::transcribed;
        });
        testing::drainMainLoop();
        return outcomes;
    }

    testing::TemporaryFolder home { "tessary-onboarding-engine" };
    ManualClock clock;
    MemorySettingsStore settings;
    testing::TestStoreFiles storeFiles;
    FakeGeneralPasteboard pasteboard;
    AppState state { settings, clock, pasteboard, storeFiles.files(), storeFiles.dataFolder() };
    std::shared_ptr<HeldSpeechModel> speech = std::make_shared<HeldSpeechModel>();
    SpeechModelStatus speechStatus;
    ModelDownloadManager speechDownloads { speech,
        SegmentedArtifactDownload { home / "speech-parts", home / "speech-tmp" }, speechStatus, clock };
    std::vector<ModelDeliveryEventHandler> deliveries;
    LLMDownloadManager tierDownloads {
        ModelDeliveryBackend {
            [this](platform::HttpRequest, std::optional<std::string>, ModelDeliveryEventHandler event) {
                deliveries.push_back(std::move(event));
                return ModelDeliveryHandle();
            } },
        LLMResumeDataStore { home / "resume" }, 5s, clock,
        SegmentedArtifactDownload { home / "parts", home / "tmp" }
    };
    AudioLevelMeter levelMeter { clock };

    bool speechOnDisk = false;
    std::vector<AsyncStream<std::optional<RemoteManifest>>> fetches;
    std::size_t answered = 0;
    bool tierAccepted = true;
    std::optional<std::string> failingMode;
    std::vector<std::string> warmedModes;
    PolishResult polishResult;
    std::vector<std::string> polishInputs;
    std::optional<std::string> transcript = "hello";
    std::optional<std::vector<float>> samples = std::vector<float>(16'000, 0.1f);
    bool microphoneAuthorized = true;
    bool holdRecorderStart = false;
    AsyncStream<bool> recorderStarts;
    std::vector<std::string> recorderEvents;
    std::vector<wordmere::VocabWord> vocabulary;
    std::vector<wordmere::ReplacementEntry> replacements;
    std::vector<std::string> commands;

    std::vector<Engine::DownloadProgress> progress;
    std::vector<Engine::DownloadResult> results;
    std::vector<std::pair<std::string, TierProgress>> tierReports;

    std::optional<Engine> engine = LiveOnboardingEngine::make(doors());
};

TEST_F(LiveOnboardingEngineTest, AnInstalledSpeechModelReportsFullProgressAndSuccessAtOnce)
{
    speechOnDisk = true;
    startSpeech();

    const Engine::DownloadProgress full { 483.256769, 483.256769, std::nullopt };
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_DOUBLE_EQ(progress[0].receivedBytes, full.receivedBytes);
    EXPECT_DOUBLE_EQ(progress[0].totalBytes, full.totalBytes);
    EXPECT_EQ(progress[0].status, std::nullopt);
    EXPECT_EQ(results, std::vector { Engine::DownloadResult::success() });

    // Nothing was started or subscribed: a later run of the manager reaches no callback.
    testing::drainMainLoop();
    speechDownloads.startDownload();
    testing::drainMainLoop();
    EXPECT_EQ(speech->warmUps, 1) << "only the test's own run";
    EXPECT_EQ(progress.size(), 1u);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(LiveOnboardingEngineTest, ABusyManagerRefusesWithoutReportingProgress)
{
    speech->holdWarmUps = true;
    speechDownloads.startDownload();
    startSpeech();
    testing::drainMainLoop();

    EXPECT_EQ(results, std::vector { Engine::DownloadResult::failure(LiveOnboardingEngine::busyText) });
    EXPECT_TRUE(progress.empty());
}

TEST_F(LiveOnboardingEngineTest, OnlyAResultAfterTheRunStartedIsReported)
{
    struct Case {
        const char* name;
        bool staleFailure; // an earlier run left its failure showing
        bool throughCompiling;
        std::optional<std::string> ending;
        std::vector<Engine::DownloadResult> expected;
    };
    const std::vector<Case> cases {
        { "ready", false, false, std::nullopt, { Engine::DownloadResult::success() } },
        { "earlier failure passed over", true, false, std::nullopt, { Engine::DownloadResult::success() } },
        { "compiling then ready: one success", false, true, std::nullopt,
            { Engine::DownloadResult::success() } },
        { "compiling then failed: the failure", false, true, "Disk full",
            { Engine::DownloadResult::failure("Disk full") } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        speech->holdWarmUps = true;
        speech->snapshot.stage = ProgressSnapshot::Stage::preparing;
        if (c.staleFailure) {
            speechDownloads.startDownload();
            endHeldWarmUp("Earlier failure");
            ASSERT_EQ(speechDownloads.phase().kind, SpeechPhase::failed);
        }
        startSpeech();
        testing::drainMainLoop();
        if (c.throughCompiling) {
            speech->snapshot.stage = ProgressSnapshot::Stage::compiling;
            pollUntil(SpeechPhase::compiling);
            EXPECT_TRUE(results.empty()) << "compiling is not yet a success";
        }
        endHeldWarmUp(c.ending);

        EXPECT_EQ(results, c.expected);
        speech->installed = false;
    }
}

TEST_F(LiveOnboardingEngineTest, ACancelledDownloadEndsSilentlyAndStopsObserving)
{
    speech->holdWarmUps = true;
    startSpeech();
    testing::drainMainLoop();
    engine->cancelParakeetDownload();
    testing::pumpUntil([this] { return !speechDownloads.isDownloading(); });
    testing::drainMainLoop();
    ASSERT_EQ(speechDownloads.phase().kind, SpeechPhase::idle);
    const auto seen = progress.size();

    speechDownloads.startDownload();
    endHeldWarmUp();

    EXPECT_TRUE(results.empty());
    EXPECT_EQ(progress.size(), seen) << "the box was emptied at idle";
}

TEST_F(LiveOnboardingEngineTest, ProgressIsInMegabytesWithATotalOfAtLeastOneByteAndStatusOnlyWhileDownloading)
{
    speech->holdWarmUps = true;
    speech->snapshot = { 2'500'000, 0, ProgressSnapshot::Stage::downloading, false, 0.5 };
    startSpeech();
    pollUntil(SpeechPhase::downloading);

    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front().status, std::nullopt) << "the value before the start";
    const auto& during = progress.back();
    EXPECT_DOUBLE_EQ(during.receivedBytes, 2.5);
    EXPECT_DOUBLE_EQ(during.totalBytes, 0.000001);
    EXPECT_EQ(during.status, speechDownloads.caption());
}

TEST_F(LiveOnboardingEngineTest, ADeployedTierIsReadyWithoutAFetch)
{
    deployTier("qwen4b");
    engine->startTierDownloads({ "qwen4b" }, recordTiers("start"));
    testing::drainMainLoop();

    ASSERT_EQ(tierReports.size(), 1u);
    EXPECT_EQ(tierReports[0].first, "start qwen4b");
    EXPECT_EQ(tierReports[0].second, (TierProgress { TierPhase::ready(), 1.0, "Installed \u2713" }));
    EXPECT_TRUE(fetches.empty());
    EXPECT_TRUE(tierDownloads.states().empty());
}

TEST_F(LiveOnboardingEngineTest, AMissingTierAndAFailedFetchReportTheTierUnavailable)
{
    const std::vector<std::pair<const char*, std::optional<RemoteManifest>>> cases {
        { "tier not listed", manifestWith({ "qwen2b" }) },
        { "fetch failed", std::nullopt },
    };
    for (const auto& [name, manifest] : cases) {
        SCOPED_TRACE(name);
        tierReports.clear();
        engine->startTierDownloads({ "qwen4b" }, recordTiers("start"));
        answerFetch(manifest);

        ASSERT_EQ(tierReports.size(), 1u);
        EXPECT_EQ(tierReports[0].second,
            (TierProgress { TierPhase::unavailable(LiveOnboardingEngine::polishUnavailableText), 0,
                LiveOnboardingEngine::polishUnavailableText }));
        EXPECT_TRUE(deliveries.empty());
    }
}

TEST_F(LiveOnboardingEngineTest, OfTwoQuickStartsOnlyTheSecondReports)
{
    engine->startTierDownloads({ "qwen4b" }, recordTiers("first"));
    engine->startTierDownloads({ "qwen4b" }, recordTiers("second"));
    answerFetch(manifestWith({ "qwen4b" }));
    answerFetch(manifestWith({ "qwen4b" }));

    ASSERT_FALSE(tierReports.empty());
    for (const auto& [call, value] : tierReports) {
        EXPECT_EQ(call, "second qwen4b");
        EXPECT_EQ(value.phase, TierPhase::downloading());
    }
    EXPECT_EQ(deliveries.size(), 1u);
}

TEST_F(LiveOnboardingEngineTest, ACancelOrDiscardSupersedesTheTier)
{
    const std::vector<std::pair<const char*, bool>> cases { { "cancel", false }, { "discard", true } };
    for (const auto& [name, discard] : cases) {
        SCOPED_TRACE(name);
        tierReports.clear();
        // Superseded while the manifest is on its way: nothing is reported, nothing downloads.
        engine->startTierDownloads({ "qwen4b" }, recordTiers("start"));
        discard ? engine->discardSingleTierDownload("qwen4b") : engine->cancelSingleTierDownload("qwen4b");
        answerFetch(manifestWith({ "qwen4b" }));
        EXPECT_TRUE(tierReports.empty());
        EXPECT_TRUE(deliveries.empty());

        // Superseded while downloading: the pause or discard that follows is not forwarded.
        engine->startTierDownloads({ "qwen4b" }, recordTiers("start"));
        answerFetch(manifestWith({ "qwen4b" }));
        ASSERT_FALSE(tierReports.empty());
        const auto seen = tierReports.size();
        discard ? engine->discardSingleTierDownload("qwen4b") : engine->cancelSingleTierDownload("qwen4b");
        testing::drainMainLoop();
        EXPECT_EQ(tierReports.size(), seen);
        EXPECT_NE(tierDownloads.states().count("qwen4b") ? tierDownloads.states().at("qwen4b").phase.kind
                                                         : TierDownloadState::Phase::Kind::idle,
            TierDownloadState::Phase::Kind::downloading);
        deliveries.clear();
    }
}

TEST(LiveOnboardingTierProgress, MapsEveryDownloadPhase)
{
    using Download = TierDownloadState::Phase;
    struct Case {
        const char* name;
        TierDownloadState state;
        TierProgress expected;
    };
    const double nan = std::nan("");
    const std::vector<Case> cases {
        { "failed", { Download::failed("Disk full"), 0, 0, 0.3, "x" },
            { TierPhase::failed("Disk full"), 0.3, "Disk full" } },
        { "paused text replaced", { Download::paused("Paused \u2014 whatever"), 0, 0, 0.6, "" },
            { TierPhase::paused("Paused. Press Resume to continue."), 0.6,
                "Paused. Press Resume to continue." } },
        { "idle", { Download::idle(), 0, 0, 0.1, "Waiting" },
            { TierPhase::waiting(), 0.1, "Waiting\u2026" } },
        { "downloading with caption", { Download::downloading(), 0, 0, 0.4299, "1.2 of 2.8 GB" },
            { TierPhase::downloading(), 0.4299, "1.2 of 2.8 GB \u00b7 42%" } },
        { "downloading without caption", { Download::downloading(), 0, 0, 0.4299, "" },
            { TierPhase::downloading(), 0.4299, "Downloading\u2026" } },
        { "downloading, not a number", { Download::downloading(), 0, 0, nan, "Fetching" },
            { TierPhase::downloading(), 0, "Fetching \u00b7 0%" } },
        { "verifying", { Download::verifying(), 0, 0, 0.2, "" },
            { TierPhase::finishing(), 1.0, "Finishing\u2026" } },
        { "unpacking", { Download::unpacking(), 0, 0, 0.2, "" },
            { TierPhase::finishing(), 1.0, "Finishing\u2026" } },
        { "ready", { Download::ready(), 0, 0, 0.2, "" }, { TierPhase::ready(), 1.0, "Installed \u2713" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LiveOnboardingEngine::tierProgress(c.state), c.expected);
    }
}

TEST_F(LiveOnboardingEngineTest, FinishModelSetupActivatesOnlyAnAcceptedTier)
{
    state.setPolishEnabled(false);
    tierAccepted = false;
    EXPECT_FALSE(engine->finishModelSetup("qwen4b"));
    EXPECT_FALSE(state.polishEnabled());
    EXPECT_EQ(commands, std::vector<std::string> { "setActiveTier qwen4b" });

    commands.clear();
    tierAccepted = true;
    EXPECT_TRUE(engine->finishModelSetup("qwen4b"));
    EXPECT_TRUE(state.polishEnabled());
    EXPECT_EQ(settings.boolean("wm.polishEnabled"), true);
    EXPECT_EQ(commands, (std::vector<std::string> { "setActiveTier qwen4b", "activate qwen4b" }));
}

TEST_F(LiveOnboardingEngineTest, TheWarmUpReportsEachModelThatWarmed)
{
    struct Case {
        const char* name;
        std::optional<std::string> speechFailure;
        std::optional<std::string> failingMode;
        bool expected;
        std::vector<Engine::WarmModel> reported;
        std::vector<std::string> modes;
    };
    const std::vector<std::string> allModes { "general", "casual", "formal", "selectionPolish" };
    const std::vector<Case> cases {
        { "both warm", std::nullopt, std::nullopt, true,
            { Engine::WarmModel::speech, Engine::WarmModel::polish }, allModes },
        { "formal fails", std::nullopt, "formal", false, { Engine::WarmModel::speech },
            { "general", "casual", "formal" } },
        { "speech fails", "no model", std::nullopt, false, { Engine::WarmModel::polish }, allModes },
    };
    ASSERT_TRUE(engine->warmUpModelsReportingReady.has_value());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        speech->warmUpError = c.speechFailure;
        failingMode = c.failingMode;
        warmedModes.clear();
        recorderEvents.clear();
        std::vector<Engine::WarmModel> reported;
        const bool warm = testing::runOnMain([&]() -> Async<bool> {
            co_return co_await (*engine->warmUpModelsReportingReady)(
                [&reported](Engine::WarmModel model) { reported.push_back(model); });
        });
        EXPECT_EQ(warm, c.expected);
        std::sort(reported.begin(), reported.end());
        EXPECT_EQ(reported, c.reported);
        EXPECT_EQ(warmedModes, c.modes);
        EXPECT_EQ(recorderEvents, std::vector<std::string> { "prepareIdleInput" });
    }
}

TEST_F(LiveOnboardingEngineTest, TheSpeechAloneWarmUpLeavesPolishingCold)
{
    for (const auto& [name, failure, expected] :
        std::vector<std::tuple<const char*, std::optional<std::string>, bool>> {
            { "speech warm", std::nullopt, true }, { "speech fails", "no model", false } }) {
        SCOPED_TRACE(name);
        speech->warmUpError = failure;
        warmedModes.clear();
        recorderEvents.clear();
        const bool warm
            = testing::runOnMain([&]() -> Async<bool> { co_return co_await engine->warmUpSpeech(); });
        EXPECT_EQ(warm, expected);
        EXPECT_TRUE(warmedModes.empty());
        EXPECT_EQ(recorderEvents, std::vector<std::string> { "prepareIdleInput" });
    }
}

TEST_F(LiveOnboardingEngineTest, ThePillChoiceClearsRestHiddenOnlyWhenShown)
{
    engine->applyPillChoice(false);
    EXPECT_EQ(commands, std::vector<std::string> { "pill off" });
    commands.clear();
    engine->applyPillChoice(true);
    EXPECT_EQ(commands, (std::vector<std::string> { "pill on", "rest shown" }));
}

TEST_F(LiveOnboardingEngineTest, TestTakesEndInOneOutcomeAfterAtMostOneTranscript)
{
    using wordmere::ReplacementEntry;
    struct Case {
        const char* name;
        std::optional<std::vector<float>> samples;
        bool authorized;
        std::optional<std::string> transcript;
        std::string path;
        std::vector<TryOutcome> expected;
    };
    const std::vector<float> none;
    const std::vector<Case> cases {
        { "no samples, authorised", none, true, "hello", "modelRan",
            { TryOutcome::failed(LiveOnboardingEngine::nothingRecordedText) } },
        { "no samples, access off", none, false, "hello", "modelRan",
            { TryOutcome::failed("Microphone access is off \u2014 turn on a microphone in your desktop's "
                                 "sound settings, then try "
                                 "again.") } },
        { "the recorder stop fails", std::nullopt, true, "hello", "modelRan",
            { TryOutcome::failed(LiveOnboardingEngine::nothingRecordedText) } },
        { "transcription throws", std::vector<float>(16'000), true, std::nullopt, "modelRan",
            { TryOutcome::failed("Transcription failed \u2014 try again.") } },
        { "empty text", std::vector<float>(16'000), true, "", "modelRan",
            { TryOutcome::failed("Didn't catch that \u2014 try again.") } },
        { "polish skipped", std::vector<float>(16'000), true, "kubernetes brb", "skipped",
            { TryOutcome::transcribed("kubernetes brb"),
                TryOutcome::failed("Couldn't polish this take. Please try again.") } },
        { "model ran", std::vector<float>(16'000), true, "kubernetes brb", "modelRan",
            { TryOutcome::transcribed("kubernetes brb"),
                TryOutcome::polished("Kubernetes be right back.") } },
        { "no tier installed: the cleaned text", std::vector<float>(16'000), true, "kubernetes brb",
            "notDeployed",
            { TryOutcome::transcribed("kubernetes brb"),
                TryOutcome::polished("Kubernetes be right back.") } },
        { "the tier failed to load", std::vector<float>(16'000), true, "kubernetes brb", "loadFailed",
            { TryOutcome::transcribed("kubernetes brb"),
                TryOutcome::failed("Couldn't polish this take. Please try again.") } },
    };
    vocabulary = { { "Kubernetes", {}, wordmere::VocabWord::Matching::exact, {} } };
    replacements = { ReplacementEntry { "brb", "be right back", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        samples = c.samples;
        microphoneAuthorized = c.authorized;
        transcript = c.transcript;
        polishInputs.clear();
        polishResult = PolishResult {};
        polishResult.path = c.path;
        polishResult.text = "Kubernetes brb.";

        EXPECT_EQ(takeOutcomes(), c.expected);
        if (c.path == "modelRan" && c.expected.size() == 2) {
            EXPECT_EQ(polishInputs, std::vector<std::string> { "Kubernetes brb" })
                << "corrected before polish";
        }
        EXPECT_FALSE(levelMeter.isRunning());
    }
}

TEST_F(LiveOnboardingEngineTest, ATakesStopWaitsForItsStart)
{
    holdRecorderStart = true;
    engine->startTryRecording();
    EXPECT_TRUE(levelMeter.isRunning());
    std::vector<TryOutcome> outcomes;
    engine->stopTryRecording([&outcomes](TryOutcome outcome) { outcomes.push_back(std::move(outcome)); });
    testing::drainMainLoop();
    EXPECT_EQ(recorderEvents, (std::vector<std::string> { "recorder warmUp", "recorder start" }));

    recorderStarts.send(true);
    ASSERT_TRUE(testing::pumpUntil([&outcomes] { return outcomes.size() == 2; }));
    EXPECT_EQ(recorderEvents,
        (std::vector<std::string> {
            "recorder warmUp", "recorder start", "recorder started", "recorder stop", "transcribe 16000" }));
}

TEST_F(LiveOnboardingEngineTest, ATakeStillOnItsWayWhenTheEngineGoesTouchesNothingOfItsLinks)
{
    struct Case {
        const char* name;
        std::vector<float> samples;
    };
    for (const auto& c :
        std::vector<Case> { { "nothing recorded", {} }, { "speech", std::vector<float>(16'000, 0.1f) } }) {
        SCOPED_TRACE(c.name);
        samples = c.samples;
        recorderEvents.clear();
        holdRecorderStart = true;
        // The microphone's state lives beside the engine and goes right after it, as the links do at quit.
        auto microphone = std::make_unique<bool>(true);
        auto linked = doors();
        linked.microphoneAuthorized = [&authorized = *microphone] { return authorized; };
        engine = LiveOnboardingEngine::make(std::move(linked));
        engine->startTryRecording();
        std::vector<TryOutcome> outcomes;
        engine->stopTryRecording([&outcomes](TryOutcome outcome) { outcomes.push_back(std::move(outcome)); });
        testing::drainMainLoop();

        engine.reset();
        microphone.reset();
        recorderStarts.send(true);
        ASSERT_TRUE(testing::pumpUntil([this] { return recorderEvents.back() == "recorder stop"; }))
            << "the recorder is still stopped";
        testing::drainMainLoop();

        EXPECT_EQ(recorderEvents,
            (std::vector<std::string> {
                "recorder warmUp", "recorder start", "recorder started", "recorder stop" }));
        EXPECT_TRUE(outcomes.empty());
    }
}

// The engine with a pill window on fake desktop layers around a real controller.
class LiveOnboardingPillTest : public LiveOnboardingEngineTest {
protected:
    LiveOnboardingPillTest()
    {
        screens.setScreens({ { { 0, 0, 1280, 1024 }, { 0, 0, 1280, 994 }, true } });
        window.install(controller);
        auto withPill = doors();
        withPill.pillWindow = [this] { return &window; };
        withPill.pillController = [this] { return &controller; };
        engine = LiveOnboardingEngine::make(std::move(withPill));
        testing::drainMainLoop();
    }
    ~LiveOnboardingPillTest() override
    {
        engine.reset();
        testing::drainMainLoop();
    }

    platform::FakeCuePlayer player;
    SoundCues cues { player, state };
    FakeAnnouncer announcer;
    OnboardingStatus onboarding;
    PillController controller { { clock, cues, pasteboard, announcer, onboarding, settings, BuildInfo {} } };
    platform::FakeOverlayPanel panel;
    platform::FakePointerMonitor pointer;
    platform::FakeScreenLayout screens;
    platform::FakeAppearance appearance;
    FrameTicker ticker { clock };
    PillWindow window { { panel, pointer, screens, appearance, ticker }, [] { return true; } };
};

TEST_F(LiveOnboardingPillTest, ThePreviewShowsThePillAndPutsBackTheRestSetting)
{
    state.setPillRestHidden(true);
    controller.setRestHidden(true);
    engine->previewPill(true);
    EXPECT_FALSE(controller.restHidden());
    EXPECT_TRUE(panel.isVisible());

    engine->previewPill(false);
    EXPECT_TRUE(controller.restHidden());
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(LiveOnboardingPillTest, AFailedTakeReturnsThePillToRest)
{
    microphoneAuthorized = true;
    samples = std::vector<float> {};
    engine->startTryRecording();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(controller.state(), PillState::rec);
    std::vector<TryOutcome> outcomes;
    engine->stopTryRecording([&outcomes](TryOutcome outcome) { outcomes.push_back(std::move(outcome)); });
    EXPECT_EQ(controller.state(), PillState::stt);
    ASSERT_TRUE(testing::pumpUntil([&outcomes] { return !outcomes.empty(); }));

    EXPECT_EQ(outcomes, std::vector { TryOutcome::failed(LiveOnboardingEngine::nothingRecordedText) });
    EXPECT_EQ(controller.state(), PillState::micro);
}

TEST(LiveOnboardingDictation, ReplacementsRunOnlyWhenTheModelRan)
{
    const std::vector<wordmere::VocabWord> vocabulary { { "Kubernetes", {},
        wordmere::VocabWord::Matching::exact, {} } };
    const std::vector<wordmere::ReplacementEntry> replacements { { "brb", "be right back", true } };
    struct Case {
        const char* path;
        std::string text;
        std::string expected;
    };
    for (const auto& c : std::vector<Case> { { "modelRan", "Kubernetes, brb.", "Kubernetes, be right back." },
             { "modelRan", "", "" }, { "skipped", "kubernetes brb", "kubernetes brb" } }) {
        SCOPED_TRACE(std::string(c.path) + " " + c.text);
        std::vector<std::string> polished;
        auto result = testing::runOnMain([&]() -> Async<PolishResult> {
            co_return co_await LiveOnboardingEngine::processOnboardingDictation(
                "kubernetes brb", vocabulary, replacements, [&](std::string text) -> Async<PolishResult> {
                    polished.push_back(text);
                    PolishResult made;
                    made.path = c.path;
                    made.text = c.text;
                    made.tier = "qwen4b";
                    co_return made;
                });
        });
        EXPECT_EQ(polished, std::vector<std::string> { "Kubernetes brb" });
        EXPECT_EQ(result.text, c.expected);
        EXPECT_EQ(result.tier, "qwen4b") << "other fields pass through";
    }
}

} // namespace
} // namespace tessary
