#include "Onboarding/OnboardingTestFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

namespace tessary {
namespace {

using testing::drainMainLoop;
using DownloadResult = OnboardingEngine::DownloadResult;

constexpr std::int64_t setupTestLargest = std::numeric_limits<std::int64_t>::max();

RemoteManifest setupTestManifest(std::optional<std::int64_t> speechBytes,
    std::optional<std::int64_t> tierBytes, std::optional<std::int64_t> tierUnpacked = std::nullopt,
    std::optional<std::int64_t> speechUnpacked = std::nullopt)
{
    RemoteManifest manifest;
    manifest.schema = 1;
    if (speechBytes) {
        manifest.parakeet = RemoteAsset { "3", "parakeet", *speechBytes, "ab", speechUnpacked };
    }
    if (tierBytes) {
        RemoteTier tier;
        tier.version = "1";
        tier.key = "qwen4b";
        tier.bytes = *tierBytes;
        tier.unpackedBytes = tierUnpacked;
        tier.displayName = "D1 Azu";
        manifest.tiers["qwen4b"] = tier;
    }
    return manifest;
}

class OnboardingSetupTest : public testing::OnboardingModelFixture { };

TEST_F(OnboardingSetupTest, DiskCheckTable)
{
    struct Case {
        const char* name;
        RemoteManifest manifest;
        std::int64_t free;
        double speechFraction;
        std::optional<std::string> expected;
    };
    const auto need = [](std::int64_t n) { return n + OnboardingModel::freeSpaceReserve; };
    const Case cases[] = {
        { "the documented case", setupTestManifest(500'000'000, 1'000'000'000, 1'500'000'000), 1'000'000'000,
            0, "Not enough free disk space \u2014 free up about 2.9 GB and try again." },
        { "a small shortfall rounds up to 0.1 GB", setupTestManifest(500'000'000, std::nullopt),
            need(1'000'000'000) - 20'000'000, 0,
            "Not enough free disk space \u2014 free up about 0.1 GB and try again." },
        { "exactly enough", setupTestManifest(500'000'000, std::nullopt), need(1'000'000'000), 0,
            std::nullopt },
        { "the downloaded part is not needed again", setupTestManifest(500'000'000, std::nullopt),
            need(750'000'000), 0.5, std::nullopt },
        { "unpacked size larger than the archive",
            setupTestManifest(100, std::nullopt, std::nullopt, 1'000'000'000), need(1'000'000'100) - 1, 0,
            "Not enough free disk space \u2014 free up about 0.1 GB and try again." },
        { "nothing needed", setupTestManifest(0, 0), 0, 0, std::nullopt },
        { "sizes at the 64-bit limit saturate",
            setupTestManifest(setupTestLargest, setupTestLargest, setupTestLargest), 1'000'000'000, 1.0,
            "Not enough free disk space \u2014 free up about 9223372035.9 GB and try again." },
        { "a speech size near the limit alone", setupTestManifest(setupTestLargest - 1, std::nullopt), 0, 0,
            "Not enough free disk space \u2014 free up about 9223372036.9 GB and try again." },
    };
    for (const auto& c : cases) {
        SetUp();
        loadManifest(c.manifest);
        freeBytes = c.free;
        model->setSpeechFraction(c.speechFraction);
        EXPECT_EQ(model->diskPreflightFailure(), c.expected) << c.name;
    }
}

TEST_F(OnboardingSetupTest, DiskCheckIsSkippedWithoutManifestOrFreeSpaceAndWhileDownloading)
{
    freeBytes = 0;
    model->downloadSelectedModels();
    EXPECT_TRUE(model->downloadWasStarted()) << "no manifest";

    SetUp();
    loadManifest(setupTestManifest(500'000'000, 1'000'000'000));
    freeBytes = std::nullopt;
    EXPECT_EQ(model->diskPreflightFailure(), std::nullopt) << "free space unreadable";

    freeBytes = 0;
    model->startSpeechDownloadIfNeeded();
    model->downloadSelectedModels();
    EXPECT_TRUE(model->downloadWasStarted()) << "speech download in flight";
    EXPECT_EQ(model->speechFailure(), std::nullopt);
}

TEST_F(OnboardingSetupTest, ModelsOnDiskNeedNoSpace)
{
    loadManifest(setupTestManifest(500'000'000, 1'000'000'000));
    freeBytes = 0;
    speechOnDisk = true;
    tiersOnDisk = { "qwen4b" };
    EXPECT_EQ(model->diskPreflightFailure(), std::nullopt);
}

TEST_F(OnboardingSetupTest, AFailedDiskCheckStartsNothingAndKeepsEachFraction)
{
    script.partialBytes["qwen4b"] = 500'000'000;
    loadManifest(setupTestManifest(std::nullopt, 1'000'000'000));
    ASSERT_DOUBLE_EQ(model->tierProgress().at("qwen4b").fraction, 0.5);
    freeBytes = 1'000'000'000;
    const std::string message = "Not enough free disk space \u2014 free up about 0.9 GB and try again.";
    for (int attempt = 0; attempt < 2; ++attempt) {
        model->downloadSelectedModels();
        const auto& entry = model->tierProgress().at("qwen4b");
        EXPECT_EQ(entry.phase, OnboardingEngine::TierProgress::Phase::failed(message));
        EXPECT_EQ(entry.caption, message);
        EXPECT_DOUBLE_EQ(entry.fraction, 0.5);
        EXPECT_EQ(model->speechFailure(), message);
    }
    EXPECT_FALSE(model->downloadWasStarted());
    EXPECT_EQ(script.count("startParakeetDownload"), 0u);
    EXPECT_EQ(script.count("startTierDownloads"), 0u);
    model->advance();
    EXPECT_EQ(model->step(), OnboardingStep::models);
}

TEST_F(OnboardingSetupTest, SpeechCaptions)
{
    struct Case {
        double received;
        double total;
        std::optional<std::string> status;
        const char* expected;
    };
    const Case cases[] = {
        { 0.4, 483.3, "Preparing\u2026", "Preparing\u2026" },
        { 0.4, 483.3, "", "0 MB of 483 MB \u00b7 0%" },
        { 250.4, 483.3, std::nullopt, "250 MB of 483 MB \u00b7 51%" },
        { 10, 2400, std::nullopt, "10 MB of 2.4 GB \u00b7 0%" },
        { 999.5, 1000, std::nullopt, "1000 MB of 1.0 GB \u00b7 99%" },
        { 483.3, 483.3, "Preparing\u2026", "Finishing\u2026" },
        { 600, 483.3, std::nullopt, "Finishing\u2026" },
        { 12, 0, std::nullopt, "Downloading\u2026" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OnboardingModel::speechCaption({ c.received, c.total, c.status }), c.expected)
            << c.received << " of " << c.total;
    }
}

TEST_F(OnboardingSetupTest, SpeechDownloadReportsProgressAndFailure)
{
    model->startSpeechDownloadIfNeeded();
    EXPECT_EQ(model->speechCaption(), "Connecting to model server\u2026");
    EXPECT_EQ(model->speechSetupCaption(), "Downloading\u2026");
    script.speechProgress(250.4, 483.3);
    EXPECT_NEAR(model->speechFraction(), 250.4 / 483.3, 1e-12);
    EXPECT_EQ(model->speechCaption(), "250 MB of 483 MB \u00b7 51%");
    script.speechProgress(10, 0);
    EXPECT_EQ(model->speechFraction(), 0);
    script.speechProgress(20, 10);
    EXPECT_EQ(model->speechFraction(), 1);

    script.finishSpeech(DownloadResult::failure(""));
    EXPECT_FALSE(model->speechStarted());
    EXPECT_EQ(model->speechFailure(), "Download failed. Check your connection.");
    EXPECT_EQ(model->speechSetupCaption(), "Download failed. Check your connection.");
    EXPECT_EQ(model->polishSetupCaption(), "Download failed. Check your connection.");
    EXPECT_EQ(model->speechFraction(), 1) << "the last values stay";

    // A new start clears the failure.
    model->downloadSelectedModels();
    EXPECT_EQ(script.speechRuns.size(), 2u);
    EXPECT_EQ(model->speechFailure(), std::nullopt);
    script.finishSpeech(DownloadResult::success());
    EXPECT_TRUE(model->speechModelReady());
    EXPECT_EQ(model->speechCaption(), "Installed \u2713");
    EXPECT_EQ(model->speechSetupCaption(), "Downloaded \u00b7 waiting for the other model");
}

TEST_F(OnboardingSetupTest, ReportsOfAPausedSpeechDownloadAreDropped)
{
    model->startSpeechDownloadIfNeeded();
    script.speechProgress(100, 400);
    model->cancelSpeechDownload();
    EXPECT_EQ(script.count("cancelParakeetDownload"), 1u);
    EXPECT_EQ(model->speechCaption(), "Paused");
    EXPECT_DOUBLE_EQ(model->speechFraction(), 0.25);
    script.speechProgress(300, 400);
    script.finishSpeech(DownloadResult::success());
    EXPECT_FALSE(model->speechModelReady());
    EXPECT_EQ(model->speechCaption(), "Paused");
    EXPECT_DOUBLE_EQ(model->speechFraction(), 0.25);

    // Resuming starts a new attempt whose reports count.
    model->startSpeechDownloadIfNeeded();
    script.finishSpeech(DownloadResult::success());
    EXPECT_TRUE(model->speechModelReady());
    model->cancelSpeechDownload();
    EXPECT_EQ(script.count("cancelParakeetDownload"), 1u) << "an installed model is not paused";
}

TEST_F(OnboardingSetupTest, TierReportsOfAnOldAttemptAreDropped)
{
    model->resumeTier("qwen4b");
    script.reportTier("qwen4b", { OnboardingEngine::TierProgress::Phase::downloading(), 0.4, "40%" });
    EXPECT_TRUE(model->canPauseTier("qwen4b"));
    model->pauseTier("qwen4b");
    EXPECT_EQ(script.count("cancelTier qwen4b"), 1u);
    const OnboardingEngine::TierProgress paused { OnboardingEngine::TierProgress::Phase::paused(
                                                      "Paused. Press Resume to continue."),
        0.4, "Paused. Press Resume to continue." };
    EXPECT_EQ(model->tierProgress().at("qwen4b"), paused);
    EXPECT_FALSE(model->tiersDownloading());
    script.tierReady("qwen4b");
    EXPECT_EQ(model->tierProgress().at("qwen4b"), paused);

    model->resumeTier("qwen4b");
    const OnboardingEngine::TierProgress waiting { OnboardingEngine::TierProgress::Phase::waiting(), 0.4,
        "Checking model availability\u2026" };
    EXPECT_EQ(model->tierProgress().at("qwen4b"), waiting);
    EXPECT_TRUE(model->tiersDownloading());
    EXPECT_EQ(model->polishSetupCaption(), "Downloading\u2026");
}

TEST_F(OnboardingSetupTest, OnlyTheLatestOfTwoQuickResumesCounts)
{
    model->resumeTier("qwen4b");
    model->resumeTier("qwen4b");
    ASSERT_EQ(script.tierRuns.size(), 2u);
    script.reportTier("qwen4b", { OnboardingEngine::TierProgress::Phase::failed("old"), 0, "old" }, 0);
    EXPECT_EQ(model->tierProgress().at("qwen4b").phase.kind, OnboardingModel::TierPhase::waiting);
    script.reportTier("qwen2b", { OnboardingEngine::TierProgress::Phase::ready(), 1, "" }, 1);
    EXPECT_EQ(model->tierProgress().count("qwen2b"), 0u) << "a report for another tier";
    script.tierReady("qwen4b");
    EXPECT_TRUE(model->allSelectedTiersReady());
}

TEST_F(OnboardingSetupTest, UnknownTiersAreNeverStarted)
{
    model->resumeTier("qwen2b");
    model->discardTier("qwen2b");
    EXPECT_TRUE(script.calls.empty());
    model->setSelectedTiers({ "qwen2b" });
    model->downloadSelectedModels();
    EXPECT_EQ(script.count("startTierDownloads"), 0u);
}

TEST_F(OnboardingSetupTest, DiscardRemovesTheEntryButKeepsTheSelection)
{
    model->resumeTier("qwen4b");
    model->discardTier("qwen4b");
    EXPECT_EQ(script.count("discardTier qwen4b"), 1u);
    EXPECT_TRUE(model->tierProgress().empty());
    EXPECT_EQ(model->selectedTiers(), std::set<std::string> { "qwen4b" });
    EXPECT_FALSE(model->tiersDownloading());
    script.tierReady("qwen4b");
    EXPECT_TRUE(model->tierProgress().empty());
}

TEST_F(OnboardingSetupTest, ActivationHappensOnceWhicheverModelFinishesLast)
{
    for (bool speechFirst : { true, false }) {
        SetUp();
        model->downloadSelectedModels();
        if (speechFirst) {
            script.finishSpeech(DownloadResult::success());
        } else {
            script.tierReady("qwen4b");
        }
        EXPECT_EQ(script.count("finishModelSetup qwen4b"), 0u) << speechFirst;
        if (speechFirst) {
            script.tierReady("qwen4b");
        } else {
            script.finishSpeech(DownloadResult::success());
        }
        EXPECT_EQ(script.count("finishModelSetup qwen4b"), 1u) << speechFirst;
        // Further reports of the installed tier activate nothing again.
        script.tierReady("qwen4b");
        EXPECT_EQ(script.count("finishModelSetup qwen4b"), 1u) << speechFirst;
        drainMainLoop();
        EXPECT_EQ(script.count("warmUpModels"), 1u) << speechFirst;
    }
}

TEST_F(OnboardingSetupTest, AFailedActivationShowsAFullBarAndRetryActivatesAgain)
{
    script.finishSetupResult = false;
    model->downloadSelectedModels();
    script.finishSpeech(DownloadResult::success());
    script.tierReady("qwen4b");
    const std::string text = "Couldn\u2019t activate this model. Press Retry.";
    EXPECT_EQ(model->tierProgress().at("qwen4b"),
        (OnboardingEngine::TierProgress { OnboardingEngine::TierProgress::Phase::failed(text), 1, text }));
    EXPECT_FALSE(model->didApplyModelSetup());
    EXPECT_FALSE(model->warmingUpModels());
    EXPECT_EQ(model->polishSetupCaption(), text);
    EXPECT_EQ(model->modelFailureMessage(), text);

    ASSERT_TRUE(model->canRetryModelsForTryIt());
    script.finishSetupResult = true;
    model->retryModelsForTryIt();
    EXPECT_EQ(script.speechRuns.size(), 1u) << "the installed speech model is not fetched again";
    script.tierReady("qwen4b");
    EXPECT_EQ(script.count("finishModelSetup qwen4b"), 2u);
    EXPECT_TRUE(model->didApplyModelSetup());
    EXPECT_TRUE(model->warmingUpModels());
}

TEST_F(OnboardingSetupTest, RetryIsOfferedOnlyWhenSomethingCanBeRestarted)
{
    EXPECT_TRUE(model->canRetryModelsForTryIt()) << "speech not started";
    model->downloadSelectedModels();
    EXPECT_FALSE(model->canRetryModelsForTryIt()) << "both downloading";
    script.finishSpeech(DownloadResult::success());
    EXPECT_FALSE(model->canRetryModelsForTryIt()) << "tier still downloading";
    script.reportTier("qwen4b", { OnboardingEngine::TierProgress::Phase::failed("net"), 0.2, "net" });
    EXPECT_TRUE(model->canRetryModelsForTryIt());
    script.tierReady("qwen4b");
    EXPECT_FALSE(model->canRetryModelsForTryIt()) << "everything installed";
}

TEST_F(OnboardingSetupTest, SetupCurveFillsTheBarAndCreepsWhileWarming)
{
    const auto now = clock.now();
    EXPECT_DOUBLE_EQ(model->setupProgress(0.5, false, false, now), 0.45);
    EXPECT_DOUBLE_EQ(model->setupProgress(2, false, false, now), 0.9);
    EXPECT_DOUBLE_EQ(model->setupProgress(-1, false, false, now), 0);
    EXPECT_DOUBLE_EQ(model->setupProgress(0.5, true, false, now), 0.9) << "installed, no warm-up";
    EXPECT_DOUBLE_EQ(model->setupProgress(0, true, true, now), 1);

    installBoth();
    ASSERT_TRUE(model->warmingUpModels());
    const auto start = *model->modelWarmStartedAt();
    EXPECT_DOUBLE_EQ(model->setupProgress(1, true, false, start), 0.9);
    EXPECT_NEAR(model->setupProgress(1, true, false, start + std::chrono::seconds(8)), 0.957, 0.0005);
    EXPECT_LE(model->setupProgress(1, true, false, start + std::chrono::hours(1)), 0.99);
    EXPECT_DOUBLE_EQ(model->setupProgress(1, true, false, start - std::chrono::seconds(3)), 0.9);

    clock.advance(std::chrono::seconds(8));
    EXPECT_NEAR(model->tryItModelProgress(), 0.957, 0.0005);
    script.warmResults.send(true);
    drainMainLoop();
    EXPECT_DOUBLE_EQ(model->tryItModelProgress(), 1);
}

TEST_F(OnboardingSetupTest, AFailedManifestFetchStillShowsPartialTierDownloads)
{
    script.partialBytes["qwen4b"] = 5;
    loadManifest(std::nullopt);
    EXPECT_EQ(model->remoteManifest(), std::nullopt);
    const std::string text = "Paused \u2014 press Resume to continue";
    EXPECT_EQ(model->tierProgress().at("qwen4b"),
        (OnboardingEngine::TierProgress { OnboardingEngine::TierProgress::Phase::paused(text), 1, text }));
    EXPECT_FALSE(model->tiersDownloading());
    // The next call fetches again.
    model->loadManifestIfNeeded();
    drainMainLoop();
    EXPECT_EQ(script.count("fetchManifest"), 2u);
}

TEST_F(OnboardingSetupTest, PartialSpeechDownloadSeedsAFractionEvenForASizeOfZero)
{
    struct Case {
        const char* name;
        std::optional<RemoteManifest> manifest;
        std::int64_t partial;
        double expected;
    };
    const Case cases[] = {
        { "from the manifest", setupTestManifest(1'000, std::nullopt), 250, 0.25 },
        { "without a manifest", std::nullopt, 241'628'384, 241'628'384.0 / 483'256'769.0 },
        { "a size of zero falls back", setupTestManifest(0, std::nullopt), 241'628'384,
            241'628'384.0 / 483'256'769.0 },
        { "never above a full bar", setupTestManifest(10, std::nullopt), 50, 1 },
    };
    for (const auto& c : cases) {
        SetUp();
        script.partialBytes = { { "parakeet", c.partial } };
        loadManifest(c.manifest);
        EXPECT_EQ(model->speechCaption(), "Paused") << c.name;
        EXPECT_DOUBLE_EQ(model->speechFraction(), c.expected) << c.name;
        EXPECT_FALSE(model->speechStarted()) << c.name;
    }
}

TEST_F(OnboardingSetupTest, TheWorkerEngineUsesItsOwnPackage)
{
    auto workerProbes = probes();
    workerProbes.speechUsesWorker = true;
    model = std::make_unique<OnboardingModel>(script.engine(), *permissions, clock, workerProbes);
    auto manifest = setupTestManifest(1'000, std::nullopt);
    manifest.parakeetGGUF = RemoteAsset { "1", "gguf", 400, "cd", std::nullopt };
    script.partialBytes = { { "parakeet", 900 }, { "parakeet-gguf", 100 } };
    loadManifest(manifest);
    EXPECT_DOUBLE_EQ(model->speechFraction(), 0.25);
}

TEST_F(OnboardingSetupTest, SeedingLeavesARunningDownloadAlone)
{
    script.partialBytes = { { "parakeet", 100 }, { "qwen4b", 100 } };
    model->loadManifestIfNeeded();
    drainMainLoop();
    // Both start while the fetch is under way.
    model->downloadSelectedModels();
    script.manifests.send(setupTestManifest(1'000, 1'000));
    drainMainLoop();
    EXPECT_EQ(model->speechCaption(), "Connecting to model server\u2026");
    EXPECT_EQ(model->tierProgress().at("qwen4b").phase.kind, OnboardingModel::TierPhase::waiting);
    ASSERT_TRUE(model->remoteManifest());
    // Once held, the manifest is not fetched again.
    model->loadManifestIfNeeded();
    drainMainLoop();
    EXPECT_EQ(script.count("fetchManifest"), 1u);
}

TEST_F(OnboardingSetupTest, AModelReleasedDuringTheFetchDropsTheResult)
{
    model->loadManifestIfNeeded();
    drainMainLoop();
    model.reset();
    script.manifests.send(setupTestManifest(1'000, 1'000));
    drainMainLoop();
    EXPECT_EQ(script.count("partialDownloadBytes qwen4b"), 0u);
}

// The polishing tier cannot be had: setup goes on with speech alone.
class OnboardingSpeechOnlyTest : public testing::OnboardingModelFixture {
protected:
    static constexpr const char* sentence = "The polish model isn\u2019t available right now.";

    // The speech model installed and the tier reported unavailable; the speech warm-up is running.
    void installSpeechWithoutPolish()
    {
        model->downloadSelectedModels();
        script.tierUnavailable("qwen4b", sentence);
        script.finishSpeech(DownloadResult::success());
        drainMainLoop();
    }
};

TEST_F(OnboardingSpeechOnlyTest, AnUnavailableTierLetsSetupFinishWithSpeechAlone)
{
    installSpeechWithoutPolish();
    EXPECT_EQ(script.count("finishModelSetup qwen4b"), 0u);
    EXPECT_EQ(script.count("warmUpSpeech"), 1u);
    EXPECT_EQ(script.count("warmUpModels"), 0u);
    EXPECT_FALSE(model->modelsReadyForTryIt());
    script.warmResults.send(true);
    drainMainLoop();
    EXPECT_TRUE(model->speechOnlySetup());
    EXPECT_TRUE(model->modelsReadyForTryIt());
    EXPECT_EQ(model->warmedModels(), std::set { OnboardingModel::WarmModel::speech });
    EXPECT_EQ(model->speechSetupCaption(), "Ready");
    EXPECT_EQ(model->polishSetupCaption(), sentence);
    EXPECT_EQ(model->modelFailureMessage(), std::nullopt);
    model->setStep(OnboardingStep::tips);
    EXPECT_TRUE(model->canContinue());
    model->setStep(OnboardingStep::tryIt);
    EXPECT_TRUE(model->beginTryRecording());
}

TEST_F(OnboardingSpeechOnlyTest, TheOrderOfTheTwoReportsDoesNotMatter)
{
    model->downloadSelectedModels();
    script.finishSpeech(DownloadResult::success());
    drainMainLoop();
    EXPECT_EQ(script.count("warmUpSpeech"), 0u);
    script.tierUnavailable("qwen4b", sentence);
    drainMainLoop();
    EXPECT_EQ(script.count("warmUpSpeech"), 1u);
    script.warmResults.send(true);
    drainMainLoop();
    EXPECT_TRUE(model->modelsReadyForTryIt());
}

TEST_F(OnboardingSpeechOnlyTest, AFailedTierStillBlocksTheFlow)
{
    model->downloadSelectedModels();
    script.reportTier("qwen4b", { Phase::failed("Disk full"), 0.3, "Disk full" });
    script.finishSpeech(DownloadResult::success());
    drainMainLoop();
    EXPECT_EQ(script.count("warmUpSpeech"), 0u);
    EXPECT_FALSE(model->modelsReadyForTryIt());
    EXPECT_FALSE(model->polishUnavailable());
}

TEST_F(OnboardingSpeechOnlyTest, ATierThatComesLaterIsActivatedAndWarmed)
{
    installSpeechWithoutPolish();
    script.warmResults.send(true);
    drainMainLoop();
    model->retryModelsForTryIt();
    EXPECT_TRUE(model->modelsReadyForTryIt()) << "speech alone stays usable while the tier downloads";
    script.tierReady("qwen4b");
    drainMainLoop();
    EXPECT_EQ(script.count("finishModelSetup qwen4b"), 1u);
    EXPECT_FALSE(model->speechOnlySetup());
    script.warmResults.send(true);
    drainMainLoop();
    EXPECT_TRUE(model->modelsReadyForTryIt());
    EXPECT_EQ(model->warmedModels(),
        (std::set { OnboardingModel::WarmModel::speech, OnboardingModel::WarmModel::polish }));
}

TEST_F(OnboardingSpeechOnlyTest, DiscardingOrPausingTheTierKeepsSpeechAloneUsable)
{
    installSpeechWithoutPolish();
    script.warmResults.send(true);
    drainMainLoop();
    model->discardTier("qwen4b");
    EXPECT_TRUE(model->modelsReadyForTryIt());
    model->resumeTier("qwen4b");
    model->pauseTier("qwen4b");
    EXPECT_TRUE(model->modelsReadyForTryIt());
    EXPECT_EQ(script.count("finishModelSetup qwen4b"), 0u);
}

TEST_F(OnboardingSpeechOnlyTest, ATierReadyDuringTheSpeechWarmUpIsActivatedAfterIt)
{
    installSpeechWithoutPolish();
    model->resumeTier("qwen4b");
    script.tierReady("qwen4b");
    drainMainLoop();
    EXPECT_EQ(script.count("finishModelSetup qwen4b"), 0u) << "one warm-up at a time";
    script.warmResults.send(true);
    drainMainLoop();
    EXPECT_EQ(script.count("finishModelSetup qwen4b"), 1u);
    EXPECT_TRUE(model->warmingUpModels());
}

TEST_F(OnboardingSpeechOnlyTest, AFailedSpeechWarmUpIsShownAndRetried)
{
    installSpeechWithoutPolish();
    script.warmResults.send(false);
    drainMainLoop();
    EXPECT_FALSE(model->modelsReadyForTryIt());
    EXPECT_EQ(model->speechSetupCaption(), "Couldn\u2019t prepare the models. Press Retry.");
    ASSERT_TRUE(model->canRetryModelsForTryIt());
    model->retryModelsForTryIt();
    script.tierUnavailable("qwen4b", sentence);
    drainMainLoop();
    EXPECT_EQ(script.count("warmUpSpeech"), 2u);
    EXPECT_EQ(model->speechFailure(), std::nullopt);
    script.warmResults.send(true);
    drainMainLoop();
    EXPECT_TRUE(model->modelsReadyForTryIt());
}

} // namespace
} // namespace tessary
