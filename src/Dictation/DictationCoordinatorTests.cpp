#include "Dictation/DictationCoordinatorFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using namespace dictationtest;

TEST_F(DictationCoordinatorTest, ABrowserMailTakeWarmsFormalAndStartsTheRecorderAfterThePendingStop)
{
    speechStatus.setPhase(SpeechModelStatus::Phase::absent());
    state->setCategoryStyles({ { AppCategory::mail, WritingStyle::formal } });
    targets.contexts = { appNamed("com.google.Chrome", "Inbox (2) - Gmail") };
    speechWarmUp.gate = AsyncStream<bool>();
    recorder.stopGate = AsyncStream<bool>();
    auto& stopper = recorder;
    coordinator->recorderOps().enqueue([&stopper]() -> Async<void> { co_await stopper.stop(); });
    const auto before = clock.now();

    startAndSettle();

    EXPECT_EQ(stages, Stages { Stage::recordingWarmup() });
    EXPECT_EQ(cues.played, std::vector<std::string> { "record-start" });
    EXPECT_TRUE(coordinator->isCapturing());
    EXPECT_EQ(coordinator->captureGeneration(), 1);
    EXPECT_EQ(coordinator->captureStartedAt(), before);
    EXPECT_EQ(coordinator->targetContext().bundleID, "com.google.Chrome");
    EXPECT_TRUE(levelMeter.isRunning());
    EXPECT_EQ(polish.reloads, 1);
    EXPECT_EQ(polish.warmRequests, (std::vector<FakeDictationPolish::WarmRequest> { { "formal", false } }));
    EXPECT_TRUE(recorder.calls.empty()) << "the recorder waits for the previous take's stop";

    recorder.stopGate->send(true);
    testing::drainMainLoop();
    EXPECT_EQ(recorder.calls, (std::vector<std::string> { "stop", "warmUp", "start" }));
    EXPECT_EQ(stages, Stages { Stage::recordingWarmup() }) << "ready waits for the speech model";

    speechWarmUp.gate->send(true);
    testing::drainMainLoop();
    EXPECT_EQ(stages, (Stages { Stage::recordingWarmup(), Stage::recordingReady() }));
    EXPECT_EQ(speechWarmUp.calls, 1);
}

struct WarmUpCase {
    const char* name;
    bool speechCold;
    bool polishEnabled;
    bool manifest;
    bool deployed;
    bool resident;
    bool modesWarming;
    bool warmResult;
    bool speechFails;
    Stages expected;
    int warmRequests;
    bool logsNotDeployed;
};

TEST_F(DictationCoordinatorTest, TheWarmUpStageFollowsTheSpeechModelAndTheDeployedTier)
{
    const auto warmup = Stage::recordingWarmup();
    const auto ready = Stage::recordingReady();
    const std::vector<WarmUpCase> cases {
        { "all warm", false, true, true, true, true, false, true, false, { ready }, 1, false },
        { "speech cold", true, true, true, true, true, false, true, false, { warmup, ready }, 1, false },
        { "tier not resident", false, true, true, true, false, false, true, false, { warmup, ready }, 1,
            false },
        { "modes warming", false, true, true, true, true, true, true, false, { warmup, ready }, 1, false },
        { "no manifest", false, true, false, false, false, false, true, false, { ready }, 0, true },
        { "not deployed", false, true, true, false, false, true, true, false, { ready }, 0, true },
        { "polish off, tier cold", false, false, true, true, false, true, true, false, { ready }, 0, false },
        { "polish off, speech cold", true, false, true, true, true, false, true, false, { warmup, ready }, 0,
            false },
        { "tier fails to warm", false, true, true, true, false, false, false, false, { warmup }, 1, false },
        { "speech fails to warm", true, true, true, true, true, false, true, true, { warmup }, 1, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        renewCoordinator();
        polish = FakeDictationPolish();
        speechWarmUp.failure
            = c.speechFails ? std::make_exception_ptr(std::runtime_error("no model")) : nullptr;
        speechStatus.setPhase(c.speechCold ? SpeechModelStatus::Phase::working(0.5, "Downloading")
                                           : SpeechModelStatus::Phase::ready());
        state->setPolishEnabled(c.polishEnabled);
        polish.manifestAfterReload = c.manifest;
        polish.deployedAfterReload = c.deployed;
        polish.residentHint = c.resident;
        polish.modesWarming = c.modesWarming;
        polish.warmResult = c.warmResult;

        startAndSettle();

        EXPECT_EQ(stages, c.expected);
        EXPECT_EQ(polish.warmRequests.size(), std::size_t(c.warmRequests));
        EXPECT_EQ(polish.reloads, c.polishEnabled ? 1 : 0);
        EXPECT_EQ(logs->count(notDeployedLine, LogLevel::info), c.logsNotDeployed ? 1u : 0u);
        EXPECT_TRUE(coordinator->isCapturing());
    }
}

TEST_F(DictationCoordinatorTest, AScheduledBackgroundWarmUpMovesThirtySecondsAway)
{
    polish.backgroundWarmScheduled = true;
    startAndSettle();
    EXPECT_EQ(polish.schedules, std::vector<std::chrono::seconds> { 30s });
}

struct ParamsCase {
    const char* name;
    AppContext target;
    std::optional<WritingStyle> override;
    WritingStyle mailStyle;
    PipelineParams expected;
    const char* mode;
};

TEST_F(DictationCoordinatorTest, TheTargetsStyleFixesTheTakesParametersAndWarmUpMode)
{
    using wordmere::CleanupLevel;
    using wordmere::TextCategory;
    using wordmere::TextStyle;
    const PipelineParams general { TextCategory::other, TextStyle::formal, CleanupLevel::light };
    const PipelineParams casual { TextCategory::personal, TextStyle::casual, CleanupLevel::light };
    const PipelineParams formal { TextCategory::email, TextStyle::formal, CleanupLevel::medium };
    const std::vector<ParamsCase> cases {
        { "mail app, formal mail", appNamed("thunderbird"), std::nullopt, WritingStyle::formal, formal,
            "formal" },
        { "mail app, casual mail", appNamed("com.apple.mail"), std::nullopt, WritingStyle::casual, casual,
            "casual" },
        { "no category", appNamed("org.gnome.TextEditor"), std::nullopt, WritingStyle::formal, general,
            "general" },
        { "browser with no known title falls back to nothing", appNamed("firefox", "Untitled"), std::nullopt,
            WritingStyle::formal, general, "general" },
        { "override wins", appNamed("thunderbird"), WritingStyle::casual, WritingStyle::formal, casual,
            "casual" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        renewCoordinator();
        polish = FakeDictationPolish();
        state->setActiveStyleOverride(c.override);
        state->setCategoryStyles({ { AppCategory::mail, c.mailStyle } });
        targets.contexts = { c.target };

        EXPECT_EQ(coordinator->resolvePipelineParams(c.target), c.expected);
        startAndSettle();
        EXPECT_EQ(polish.warmRequests, (std::vector<FakeDictationPolish::WarmRequest> { { c.mode, false } }));
    }
}

TEST_F(DictationCoordinatorTest, WithoutStateTheTakeRunsPlainAndSkipsThePolishWarmUp)
{
    auto unbound = makeCoordinator();
    polish.residentHint = false;
    const PipelineParams plain { wordmere::TextCategory::other, wordmere::TextStyle::formal,
        wordmere::CleanupLevel::light };
    EXPECT_EQ(unbound->resolvePipelineParams(appNamed("thunderbird")), plain);

    unbound->start();
    testing::drainMainLoop();

    EXPECT_EQ(polish.reloads, 1) << "without state the manifest is still re-read";
    EXPECT_TRUE(polish.warmRequests.empty());
    EXPECT_EQ(stages, Stages { Stage::recordingReady() });
    EXPECT_EQ(recorder.calls, (std::vector<std::string> { "warmUp", "start" }));
}

TEST_F(DictationCoordinatorTest, AProtectedFieldRefusesTheTakeWithoutACue)
{
    targets.contexts = { fieldOf(TargetSafety::secure) };
    startAndSettle();

    EXPECT_EQ(toast(), "Protected field \u2014 dictation wasn't captured");
    EXPECT_EQ(stages, (Stages { Stage::failed(), Stage::notice("protected field") }));
    EXPECT_EQ(coordinator->captureGeneration(), 0);
    EXPECT_FALSE(coordinator->isCapturing());
    EXPECT_TRUE(cues.played.empty());
    EXPECT_EQ(polish.reloads, 1);
    EXPECT_FALSE(levelMeter.isRunning());
    EXPECT_TRUE(recorder.calls.empty());

    for (auto safety : { TargetSafety::safe, TargetSafety::unclassifiable }) {
        targets.contexts = { fieldOf(safety) };
        renewCoordinator();
        startAndSettle();
        EXPECT_TRUE(coordinator->isCapturing());
    }
}

TEST_F(DictationCoordinatorTest, AStartDuringACaptureLeavesTheCaptureAloneAndEmitsNothing)
{
    startAndSettle();
    stages.clear();

    startAndSettle();

    EXPECT_TRUE(stages.empty());
    EXPECT_EQ(coordinator->captureGeneration(), 1);
    EXPECT_TRUE(coordinator->isCapturing());
    EXPECT_EQ(cues.played.size(), 1u);
    EXPECT_EQ(recorder.calls, (std::vector<std::string> { "warmUp", "start" }));
    EXPECT_FALSE(toast());
}

TEST_F(DictationCoordinatorTest, AStartWhileProcessingIsRefusedWhetherCapturingOrNot)
{
    for (bool capturing : { false, true }) {
        SCOPED_TRACE(capturing ? "capturing" : "not capturing");
        renewCoordinator();
        if (capturing) {
            startAndSettle();
        }
        coordinator->openProcessingRun();
        stages.clear();
        const int generation = coordinator->captureGeneration();

        startAndSettle();

        EXPECT_EQ(toast(), "Finishing the previous dictation\u2026");
        EXPECT_EQ(stages, (Stages { Stage::failed(), Stage::notice("still finishing\u2026") }));
        EXPECT_EQ(coordinator->captureGeneration(), generation);
        EXPECT_EQ(coordinator->isCapturing(), capturing);
    }
}

TEST_F(DictationCoordinatorTest, AnUndecidedMicrophoneIsAskedAndTheAnswerStartsOrRefusesTheTake)
{
    microphone.current = MicrophoneAuthorization::notDetermined;
    startAndSettle();
    ASSERT_EQ(microphone.requests.size(), 1u);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(cues.played.size(), 1u);

    microphone.answer(0, true);
    testing::drainMainLoop();
    EXPECT_EQ(recorder.calls, (std::vector<std::string> { "warmUp", "start" }));
    EXPECT_TRUE(coordinator->isCapturing());

    recorder.terminationStream.send(RecorderTerminationReason::deviceLost);
    testing::drainMainLoop();
    stages.clear();
    recorder.calls.clear();
    microphone.current = MicrophoneAuthorization::notDetermined;
    startAndSettle();
    microphone.answer(1, false);
    testing::drainMainLoop();
    EXPECT_FALSE(coordinator->isCapturing());
    EXPECT_FALSE(levelMeter.isRunning());
    EXPECT_EQ(toast(), privacyToast);
    EXPECT_EQ(stages,
        (Stages { Stage::recordingReady(), Stage::failed(), Stage::notice("allow microphone access") }));
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(DictationCoordinatorTest, AMicrophoneAnswerAfterTheTakeEndedStartsNoRecorder)
{
    microphone.current = MicrophoneAuthorization::notDetermined;
    startAndSettle();
    recorder.terminationStream.send(RecorderTerminationReason::maxLength);
    testing::drainMainLoop();
    ASSERT_FALSE(coordinator->isCapturing());

    microphone.answer(0, true);
    testing::drainMainLoop();

    EXPECT_EQ(recorder.calls, std::vector<std::string> { "stop" }) << "the ending's stop, and no start";
    EXPECT_EQ(
        logs->count("pipeline: mic permission answered after the take ended \u2014 recorder not started",
            LogLevel::info),
        1u);
}

TEST_F(DictationCoordinatorTest, AMicrophoneAnswerAfterANewerStartChangesNothing)
{
    microphone.current = MicrophoneAuthorization::notDetermined;
    startAndSettle();
    recorder.terminationStream.send(RecorderTerminationReason::configurationStorm);
    testing::drainMainLoop();
    startAndSettle();
    ASSERT_EQ(microphone.requests.size(), 2u);
    stages.clear();

    microphone.answer(0, false);
    testing::drainMainLoop();
    EXPECT_TRUE(stages.empty());
    EXPECT_TRUE(coordinator->isCapturing());
    EXPECT_TRUE(levelMeter.isRunning());

    microphone.answer(1, true);
    testing::drainMainLoop();
    EXPECT_EQ(recorder.calls, (std::vector<std::string> { "stop", "warmUp", "start" }));
    EXPECT_TRUE(coordinator->isCapturing());
}

struct RecorderFailureCase {
    MicrophoneAuthorization statusAfterRefresh;
    bool startFails;
    const char* toast;
    const char* pill;
    int logNumber;
};

TEST_F(DictationCoordinatorTest, ARecorderThatFailsToStartIsJudgedByAFreshMicrophoneReading)
{
    const std::vector<RecorderFailureCase> cases {
        { MicrophoneAuthorization::authorized, false, "Couldn't start recording", "mic unavailable", 3 },
        { MicrophoneAuthorization::authorized, true, "Couldn't start recording", "mic unavailable", 3 },
        { MicrophoneAuthorization::denied, false, privacyToast, "allow microphone access", 2 },
        { MicrophoneAuthorization::restricted, false, privacyToast, "allow microphone access", 1 },
        { MicrophoneAuthorization::notDetermined, false, privacyToast, "allow microphone access", 0 },
        { MicrophoneAuthorization::noInput, false, noMicrophoneToast, "no microphone", 4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logNumber);
        renewCoordinator();
        recorder.calls.clear();
        recorder.warmUpFailure = nullptr;
        recorder.startFailure = nullptr;
        microphone.current = MicrophoneAuthorization::authorized;
        microphone.refreshes = 0;
        microphone.statusAfterRefresh = c.statusAfterRefresh;
        auto failure = std::make_exception_ptr(RecorderError::engineFailed("graph did not run"));
        (c.startFails ? recorder.startFailure : recorder.warmUpFailure) = failure;

        startAndSettle();

        EXPECT_EQ(microphone.refreshes, 1);
        EXPECT_FALSE(coordinator->isCapturing());
        EXPECT_FALSE(levelMeter.isRunning());
        EXPECT_EQ(toast(), c.toast);
        EXPECT_EQ(stages, (Stages { Stage::failed(), Stage::notice(c.pill) }))
            << "no ready stage once the capture failed";
        EXPECT_EQ(logs->count("microphone start failed permission=" + std::to_string(c.logNumber)
                          + " error=graph did not run",
                      LogLevel::error),
            1u);
    }
}

TEST_F(DictationCoordinatorTest, ARecorderFailureOfAnOlderCaptureIsIgnored)
{
    recorder.stopGate = AsyncStream<bool>();
    auto& stopper = recorder;
    coordinator->recorderOps().enqueue([&stopper]() -> Async<void> { co_await stopper.stop(); });
    recorder.warmUpFailure = std::make_exception_ptr(RecorderError::permissionDenied());
    microphone.statusAfterRefresh = MicrophoneAuthorization::denied;
    startAndSettle();
    coordinator->cancel();
    testing::drainMainLoop();
    startAndSettle();
    stages.clear();

    // The earlier stop, then the cancelled capture's stop.
    recorder.stopGate->send(true);
    recorder.stopGate->send(true);
    testing::drainMainLoop();

    EXPECT_EQ(stages, (Stages { Stage::failed(), Stage::notice("allow microphone access") }));
    EXPECT_EQ(logs->count("microphone start failed permission=2"), 1u);
    EXPECT_EQ(recorder.calls, (std::vector<std::string> { "stop", "warmUp", "stop", "warmUp" }));
}

TEST_F(DictationCoordinatorTest, OnlyTheRunThatOwnsTheCoordinatorEndsIt)
{
    startAndSettle();
    stages.clear();
    const int run = coordinator->openProcessingRun();
    EXPECT_EQ(run, 1);
    EXPECT_EQ(coordinator->nextProcessingRunID(), 1);
    coordinator->keepWedgeSalvage(run, "raw words", 1.5);
    coordinator->keepWedgeSalvage(run + 1, "foreign", 9);
    EXPECT_EQ(coordinator->wedgeSalvage(), (DictationCoordinator::WedgeSalvage { run, "raw words", 1.5 }));

    coordinator->finishProcessingRun(run + 1);
    coordinator->finishRunAnnouncing(run + 1, "a toast", "a notice");
    EXPECT_TRUE(coordinator->isProcessing());
    EXPECT_EQ(coordinator->activeProcessingRunID(), run);
    EXPECT_TRUE(coordinator->wedgeSalvage());
    EXPECT_TRUE(stages.empty());
    EXPECT_FALSE(toast());
    EXPECT_EQ(
        logs->count("pipeline: run=2 drained after it lost ownership \u2014 terminal outcome not announced",
            LogLevel::info),
        1u);

    coordinator->finishRunAnnouncing(run, "The take failed", "take failed");
    EXPECT_FALSE(coordinator->isProcessing());
    EXPECT_FALSE(coordinator->activeProcessingRunID());
    EXPECT_FALSE(coordinator->wedgeSalvage());
    EXPECT_EQ(coordinator->targetContext().bundleID, "unknown");
    EXPECT_EQ(coordinator->targetContext().processID, -1);
    EXPECT_EQ(toast(), "The take failed");
    EXPECT_EQ(stages, (Stages { Stage::failed(), Stage::notice("take failed") }));

    stages.clear();
    coordinator->finishRunAnnouncing(run, "again", "again");
    EXPECT_TRUE(stages.empty()) << "a finished run no longer owns the coordinator";
    EXPECT_EQ(coordinator->openProcessingRun(), 2);
}

TEST_F(DictationCoordinatorTest, FailureAnnouncementsCarryWhatTheyAreGiven)
{
    coordinator->fail(std::nullopt, std::nullopt);
    EXPECT_EQ(stages, Stages { Stage::failed() });
    EXPECT_FALSE(toast());

    stages.clear();
    coordinator->fail("Only a toast", std::nullopt);
    EXPECT_EQ(stages, Stages { Stage::failed() });
    EXPECT_EQ(toast(), "Only a toast");

    auto unbound = makeCoordinator();
    stages.clear();
    unbound->fail("Nobody sees this", "short");
    EXPECT_EQ(stages, (Stages { Stage::failed(), Stage::notice("short") }));
    EXPECT_EQ(toast(), "Only a toast");

    unbound->onStage = nullptr;
    stages.clear();
    unbound->fail(std::nullopt, "dropped");
    unbound->start();
    testing::drainMainLoop();
    EXPECT_TRUE(stages.empty());
    EXPECT_TRUE(unbound->isCapturing());
}

TEST_F(DictationCoordinatorTest, BindingTwiceObservesTheRecorderOnceAndKeepsTheNewState)
{
    auto second = std::make_unique<AppState>(
        settings, clock, pasteboard, storeFiles.files(), storeFiles.dataFolder());
    coordinator->bind(*second);
    EXPECT_EQ(recorder.terminationSubscriptions, 1);

    startAndSettle();
    stages.clear();
    recorder.terminationStream.send(RecorderTerminationReason::maxLength);
    testing::drainMainLoop();

    EXPECT_EQ(
        stages, (Stages { Stage::transcribing(), Stage::failed(), Stage::notice("hit the 10-minute limit") }))
        << "the recorder handed no samples over";
    EXPECT_EQ(second->toast(), "Reached the 10-minute recording limit \u2014 writing what was captured");
    EXPECT_FALSE(toast());
    EXPECT_FALSE(coordinator->isCapturing());
    EXPECT_EQ(logs->count("pipeline: recorder ended the take early (maxLength)", LogLevel::error), 1u);

    recorder.terminationStream.send(RecorderTerminationReason::deviceLost);
    testing::drainMainLoop();
    EXPECT_EQ(stages.size(), 3u) << "an ending without a capture does nothing";

    coordinator.reset();
    second.reset();
    testing::drainMainLoop();
}

} // namespace
} // namespace tessary
