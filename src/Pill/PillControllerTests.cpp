#include "Audio/SimulatedLevelProvider.h"
#include "Pill/PillControllerHarness.h"

#include <QObject>
#include <gmock/gmock.h>

#include <chrono>
#include <string>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using Severity = PillController::NoticeSeverity;

class PillControllerTest : public PillControllerHarness { };

TEST_F(PillControllerTest, AHandsFreeTakeSendsItsCommandsAndLandsAfterDone)
{
    pill->startRecording(false);
    pill->lockNow();
    pill->finishRecording();
    pill->applyStage(DictationStage::transcribing());
    pill->applyStage(DictationStage::polishing());
    pill->applyStage(DictationStage::done());
    EXPECT_THAT(commands, ElementsAre("startDictation", "lockDictation", "finishDictation"));
    EXPECT_THAT(stateChanges,
        ElementsAre(PillState::rec, PillState::lock, PillState::stt, PillState::polish, PillState::micro));
    EXPECT_THAT(
        player.plays(), ElementsAre(platform::FakeCuePlayer::Play { ":/sounds/record-stop.wav", 0.6f }));
    EXPECT_EQ(audio.starts, 1);
    EXPECT_FALSE(pill->locked());

    EXPECT_FALSE(pill->landing()) << "the landing waits for the next turn of the main loop";
    settle();
    EXPECT_TRUE(pill->landing());
    advance(499ms);
    EXPECT_TRUE(pill->landing());
    advance(1ms);
    EXPECT_FALSE(pill->landing());
}

TEST_F(PillControllerTest, ATakeStartedRightAfterDoneSuppressesTheLanding)
{
    enter(PillState::stt);
    std::vector<bool> landings;
    QObject::connect(
        pill.get(), &PillController::landingChanged, [&] { landings.push_back(pill->landing()); });
    pill->applyStage(DictationStage::done());
    pill->startRecording(false);
    advance(1s);
    EXPECT_EQ(pill->state(), PillState::rec);
    EXPECT_FALSE(landings.empty());
    EXPECT_THAT(landings, ::testing::Each(false));
    EXPECT_THAT(commands, ElementsAre("startDictation"));
}

TEST_F(PillControllerTest, EveryAssignmentSignalsEvenWithoutAChange)
{
    int states = 0;
    int warmings = 0;
    QObject::connect(pill.get(), &PillController::stateChanged, [&] { ++states; });
    QObject::connect(pill.get(), &PillController::warmingChanged, [&] { ++warmings; });
    pill->applyStage(DictationStage::failed());
    EXPECT_EQ(pill->state(), PillState::micro);
    EXPECT_EQ(states, 1);
    EXPECT_EQ(warmings, 1);
}

TEST_F(PillControllerTest, ArriveLastsThreeTenthsOfASecondAfterLeavingRest)
{
    pill->startRecording(false);
    EXPECT_TRUE(pill->arrive());
    advance(299ms);
    EXPECT_TRUE(pill->arrive());
    advance(1ms);
    EXPECT_FALSE(pill->arrive());
}

TEST_F(PillControllerTest, WithoutALevelSourceTheControllerSimulatesOne)
{
    PillController own(
        PillController::Services { clock, cues, pasteboard, announcer, onboarding, settings, BuildInfo {} });
    EXPECT_NE(dynamic_cast<SimulatedLevelProvider*>(&own.audio()), nullptr);
}

TEST_F(PillControllerTest, RecordingStartsAndStopsTheLevelSource)
{
    pill->startRecording(false);
    EXPECT_EQ(audio.starts, 1);
    pill->finishRecording();
    EXPECT_EQ(audio.stops, 1);
}

TEST_F(PillControllerTest, ProcessingStartedLockedLastsFromLockThroughPolishUntilProcessingEnds)
{
    pill->startRecording(true);
    pill->finishRecording();
    EXPECT_TRUE(pill->processingStartedLocked());
    pill->applyStage(DictationStage::polishing());
    EXPECT_TRUE(pill->processingStartedLocked());
    pill->applyStage(DictationStage::warming());
    EXPECT_TRUE(pill->processingStartedLocked());
    pill->applyStage(DictationStage::done());
    EXPECT_FALSE(pill->processingStartedLocked());

    pill->startRecording(false);
    pill->finishRecording();
    EXPECT_FALSE(pill->processingStartedLocked()) << "a push-to-talk take";
}

// --- timers ---

TEST_F(PillControllerTest, TheCancelBarDismissesItselfAfterThreeSeconds)
{
    pill->startRecording(false);
    pill->cancelRecording(true);
    EXPECT_EQ(pill->state(), PillState::cancel);
    EXPECT_FALSE(pill->notice()) << "cancelling a recording shows the bar, not a notice";
    advance(2999ms);
    EXPECT_EQ(pill->state(), PillState::cancel);
    EXPECT_THAT(commands, ElementsAre("startDictation", "cancelDictation"));
    advance(1ms);
    EXPECT_EQ(pill->state(), PillState::micro);
    EXPECT_THAT(commands, ElementsAre("startDictation", "cancelDictation", "discardDictation"));
}

TEST_F(PillControllerTest, UndoResumesTheTakeAndDisarmsTheBar)
{
    enter(PillState::cancel);
    pill->undoCancel();
    EXPECT_EQ(pill->state(), PillState::stt);
    advance(3s);
    EXPECT_EQ(pill->state(), PillState::stt);
    EXPECT_THAT(commands, ElementsAre("undoDictation"));
    advance(57s);
    EXPECT_EQ(pill->state(), PillState::micro) << "the 60-second watchdog counts from the undo";
    EXPECT_EQ(pill->notice(), tooLong);
}

TEST_F(PillControllerTest, DismissDropsTheHeldTake)
{
    enter(PillState::cancel);
    pill->dismissCancel();
    EXPECT_EQ(pill->state(), PillState::micro);
    EXPECT_THAT(commands, ElementsAre("discardDictation"));
}

TEST_F(PillControllerTest, ThePromptClosesTwoHundredMillisecondsAfterThePointerLeaves)
{
    pill->hoverEntered();
    EXPECT_EQ(pill->state(), PillState::prompt);
    EXPECT_THAT(commands, ElementsAre("preWarmMic"));
    pill->hoverExited();
    advance(199ms);
    EXPECT_EQ(pill->state(), PillState::prompt);
    advance(1ms);
    EXPECT_EQ(pill->state(), PillState::micro);
}

TEST_F(PillControllerTest, ReenteringWithinTheHoverDelayKeepsThePrompt)
{
    pill->hoverEntered();
    pill->hoverExited();
    advance(150ms);
    pill->hoverEntered();
    advance(1s);
    EXPECT_EQ(pill->state(), PillState::prompt);
    EXPECT_THAT(commands, ElementsAre("preWarmMic", "preWarmMic"));
}

TEST_F(PillControllerTest, APromptOverASelectionDoesNotWarmTheMicrophone)
{
    hasSelection = true;
    pill->hoverEntered();
    EXPECT_EQ(pill->state(), PillState::prompt);
    EXPECT_TRUE(commands.empty());
}

TEST_F(PillControllerTest, TheHiddenRestPillNeverOpensThePromptButClearsANotice)
{
    pill->setRestHidden(true);
    pill->applyStage(DictationStage::notice("no microphone"));
    pill->hoverEntered();
    EXPECT_EQ(pill->state(), PillState::micro);
    EXPECT_FALSE(pill->notice());
    EXPECT_TRUE(commands.empty());
}

TEST_F(PillControllerTest, AnOfferAtRestKeepsThePromptClosed)
{
    pill->applyStage(DictationStage::copyOffer("text", "No paste area selected"));
    pill->hoverEntered();
    EXPECT_EQ(pill->state(), PillState::micro);
    EXPECT_EQ(pill->copyOfferText(), "text");
    EXPECT_TRUE(commands.empty());
}

TEST_F(PillControllerTest, ALongOfferIsMeasuredTaller)
{
    std::string lines;
    for (int i = 0; i < 60; ++i) {
        lines += "line " + std::to_string(i) + "\n";
    }
    pill->applyStage(DictationStage::copyOffer(lines, "No paste area selected"));
    EXPECT_EQ(pill->copyOfferTextHeight(), 266);
    pill->clearCopyOffer();
    EXPECT_EQ(pill->copyOfferTextHeight(), 266) << "kept after the offer ends";
}

TEST_F(PillControllerTest, ANewNoticeReplacesTheOldAndRestartsItsLifetime)
{
    pill->applyStage(DictationStage::notice("first"));
    advance(2s);
    pill->applyStage(DictationStage::info("second"));
    EXPECT_EQ(pill->notice(), "second");
    EXPECT_EQ(pill->noticeSeverity(), Severity::info);
    advance(2599ms);
    EXPECT_EQ(pill->notice(), "second");
    advance(1ms);
    EXPECT_FALSE(pill->notice());
    EXPECT_EQ(pill->noticeSeverity(), Severity::info) << "the expiry leaves the tint alone";
}

TEST_F(PillControllerTest, ClearingANoticeEndsTheOfferAndResetsTheTint)
{
    pill->applyStage(DictationStage::copyOffer("text", "heading"));
    pill->applyStage(DictationStage::info("news"));
    EXPECT_TRUE(pill->copyOfferText()) << "a notice leaves an offer in place";
    pill->applyStage(DictationStage::recordingReady()); // dropped at rest
    EXPECT_TRUE(pill->copyOfferText());
    pill->applyStage(DictationStage::failed());
    EXPECT_FALSE(pill->copyOfferText());
    EXPECT_FALSE(pill->notice());
    EXPECT_EQ(pill->noticeSeverity(), Severity::failure);
}

TEST_F(PillControllerTest, AnEarlierOffersExpiryNeverClearsANewerOne)
{
    pill->applyStage(DictationStage::copyOffer("first", "No paste area selected"));
    QUuid first = pill->copyOfferID();
    advance(3s);
    pill->applyStage(DictationStage::copyOffer("second", "No paste area selected"));
    EXPECT_NE(pill->copyOfferID(), first);
    advance(2500ms);
    EXPECT_EQ(pill->copyOfferText(), "second") << "the first offer's lifetime has passed";
    advance(2999ms);
    EXPECT_EQ(pill->copyOfferText(), "second");
    advance(1ms);
    EXPECT_FALSE(pill->copyOfferText());
    EXPECT_EQ(pill->copyOfferHeading(), "No paste area selected") << "kept after the offer ends";
}

TEST_F(PillControllerTest, CopyOfferRemainingStaysWithinItsBounds)
{
    EXPECT_EQ(pill->copyOfferRemaining(clock.now()), 0) << "no offer";
    pill->applyStage(DictationStage::copyOffer("text", "heading"));
    auto shown = clock.now();
    EXPECT_DOUBLE_EQ(pill->copyOfferRemaining(shown), 5.5);
    EXPECT_DOUBLE_EQ(pill->copyOfferRemaining(shown - 10s), 5.5) << "never above 5.5";
    EXPECT_DOUBLE_EQ(pill->copyOfferRemaining(shown + 2s), 3.5);
    EXPECT_DOUBLE_EQ(pill->copyOfferRemaining(shown + 5500ms), 0);
    EXPECT_DOUBLE_EQ(pill->copyOfferRemaining(shown + 60s), 0) << "never below 0";
    pill->clearCopyOffer();
    EXPECT_EQ(pill->copyOfferRemaining(shown + 1s), 0);
}

TEST_F(PillControllerTest, AnOfferIsMeasuredPlaysTheRecoveryCueAndIsAnnounced)
{
    pill->applyStage(DictationStage::copyOffer("hello there", "No paste area selected"));
    EXPECT_EQ(pill->copyOfferText(), "hello there");
    EXPECT_EQ(pill->copyOfferStartedAt(), clock.now());
    EXPECT_EQ(pill->copyOfferTextHeight(), 22);
    EXPECT_EQ(pill->state(), PillState::micro) << "an offer does not change the mode";
    EXPECT_THAT(
        player.plays(), ElementsAre(platform::FakeCuePlayer::Play { ":/sounds/insert-recovery.wav", 0.3f }));
    EXPECT_THAT(announcer.announcements(),
        ElementsAre(
            "No paste area selected. Copy your transcript, or find it in History. This popup closes in "
            "5.5 seconds."));
}

TEST_F(PillControllerTest, ARefusingClipboardKeepsTheOffer)
{
    pasteboard.setRefusing(true);
    pill->applyStage(DictationStage::copyOffer("keep me", "No paste area selected"));
    pill->acceptCopyOffer();
    EXPECT_EQ(pasteboard.writeCount(), 1);
    EXPECT_EQ(pill->copyOfferText(), "keep me");
    EXPECT_FALSE(pill->notice());
    advance(5500ms);
    EXPECT_FALSE(pill->copyOfferText()) << "it runs out as usual";
}

TEST_F(PillControllerTest, ATakingClipboardEndsTheOfferWithANotice)
{
    pill->applyStage(DictationStage::copyOffer("take me", "No paste area selected"));
    pill->acceptCopyOffer();
    EXPECT_EQ(pasteboard.text(), "take me");
    EXPECT_FALSE(pill->copyOfferText());
    EXPECT_EQ(pill->notice(), "copied — paste it anywhere");
    EXPECT_EQ(pill->noticeSeverity(), Severity::info);
    pill->acceptCopyOffer();
    EXPECT_EQ(pasteboard.writeCount(), 1) << "nothing to copy without an offer";
}

TEST_F(PillControllerTest, AnEmptyTextIsNeverAnnounced)
{
    pill->applyStage(DictationStage::notice(""));
    EXPECT_EQ(pill->notice(), "");
    EXPECT_TRUE(announcer.announcements().empty());
}

// --- abort ---

struct AbortCase {
    PillState mode;
    std::vector<std::string> commands;
};

class PillControllerAbort : public PillControllerHarness, public ::testing::WithParamInterface<AbortCase> { };

TEST_P(PillControllerAbort, ReturnsToRestWithoutAModeChangeLandingOrArrive)
{
    enter(GetParam().mode);
    std::vector<bool> landings;
    QObject::connect(
        pill.get(), &PillController::landingChanged, [&] { landings.push_back(pill->landing()); });
    pill->applyStage(DictationStage::notice("shown"));
    pill->abort();
    EXPECT_EQ(pill->state(), PillState::micro);
    EXPECT_EQ(commands, GetParam().commands);
    EXPECT_TRUE(stateChanges.empty());
    EXPECT_FALSE(pill->arrive());
    EXPECT_FALSE(pill->locked());
    EXPECT_FALSE(pill->notice());
    advance(200s);
    EXPECT_THAT(landings, ::testing::Each(false)) << "no landing follows";
    EXPECT_EQ(pill->state(), PillState::micro);
    EXPECT_EQ(commands, GetParam().commands) << "no timer of the old mode runs";
    EXPECT_EQ(announcedCount(tooLong), 0u);
}

INSTANTIATE_TEST_SUITE_P(EveryMode, PillControllerAbort,
    ::testing::Values(AbortCase { PillState::micro, {} }, AbortCase { PillState::prompt, {} },
        AbortCase { PillState::rec, { "cancelDictation", "discardDictation" } },
        AbortCase { PillState::lock, { "cancelDictation", "discardDictation" } },
        AbortCase { PillState::stt, {} }, AbortCase { PillState::polish, {} },
        AbortCase { PillState::paste, {} }, AbortCase { PillState::cancel, { "discardDictation" } }),
    [](const auto& info) { return std::string(rawValue(info.param.mode)); });

// --- operations in modes where they do not apply, and the edge cases ---

TEST_F(PillControllerTest, StartingWhileBusyChangesNothing)
{
    for (PillState busy : { PillState::stt, PillState::polish, PillState::paste }) {
        pill->abort();
        enter(busy);
        pill->startRecording(false);
        pill->startRecording(true);
        EXPECT_EQ(pill->state(), busy);
        EXPECT_TRUE(commands.empty()) << rawValue(busy);
        EXPECT_EQ(pill->polishSelectedText(), false);
    }
}

TEST_F(PillControllerTest, StartingFromTheCancelBarDropsTheHeldTakeFirst)
{
    enter(PillState::cancel);
    pill->startRecording(true);
    EXPECT_EQ(pill->state(), PillState::lock);
    EXPECT_THAT(commands, ElementsAre("discardDictation", "startDictation", "lockDictation"));
    advance(5s);
    EXPECT_EQ(pill->state(), PillState::lock) << "the bar's dismissal was cancelled";
}

TEST_F(PillControllerTest, EscapeOverAnOfferOnlyDismissesIt)
{
    enter(PillState::rec);
    pill->applyStage(DictationStage::copyOffer("text", "heading"));
    pill->cancelRecording(true);
    EXPECT_FALSE(pill->copyOfferText());
    EXPECT_EQ(pill->state(), PillState::rec);
    EXPECT_TRUE(commands.empty());
}

TEST_F(PillControllerTest, CancellingProcessingReturnsToRestWithTheAskedNotice)
{
    struct Case {
        bool selection;
        bool announce;
        std::optional<std::string> notice;
    };
    for (const Case& c : { Case { false, true, "dictation canceled" },
             Case { true, true, "polishing canceled" }, Case { false, false, std::nullopt } }) {
        pill->abort();
        enter(PillState::stt);
        if (c.selection) {
            pill->applyStage(DictationStage::polishingSelection());
        }
        pill->cancelRecording(c.announce);
        EXPECT_EQ(pill->state(), PillState::micro);
        EXPECT_THAT(commands, ElementsAre("cancelDictation"));
        EXPECT_EQ(pill->notice(), c.notice);
        EXPECT_FALSE(pill->polishingSelection());
        advance(200s);
        EXPECT_EQ(announcedCount(tooLong), 0u) << "the watchdog was disarmed";
    }
}

TEST_F(PillControllerTest, OperationsOutsideTheirModesSendNothing)
{
    pill->lockNow();
    pill->finishRecording();
    pill->undoCancel();
    pill->dismissCancel();
    pill->hoverExited();
    pill->cancelRecording(true);
    EXPECT_EQ(pill->state(), PillState::micro);
    EXPECT_TRUE(commands.empty());
    EXPECT_TRUE(stateChanges.empty());
    enter(PillState::lock);
    pill->lockNow();
    pill->hoverEntered();
    EXPECT_TRUE(commands.empty());
}

TEST_F(PillControllerTest, TheDemonstrationsMoveThePillWithoutCommands)
{
    pill->demoRecordingStarted();
    EXPECT_EQ(pill->state(), PillState::rec);
    pill->demoRecordingFinished();
    EXPECT_EQ(pill->state(), PillState::stt);
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(audio.starts, 1);
    EXPECT_EQ(audio.stops, 1);
    advance(60s);
    EXPECT_EQ(pill->notice(), tooLong);
}

TEST_F(PillControllerTest, PolishingFromThePillNeedsASelection)
{
    pill->hoverEntered();
    commands.clear();
    pill->polishFromPill();
    EXPECT_EQ(pill->state(), PillState::micro);
    EXPECT_EQ(pill->notice(), "Highlight text first");
    EXPECT_EQ(pill->noticeSeverity(), Severity::info);
    EXPECT_TRUE(commands.empty());

    hasSelection = true;
    pill->polishFromPill();
    EXPECT_THAT(commands, ElementsAre("polishSelection"));
    EXPECT_FALSE(pill->notice());
}

TEST_F(PillControllerTest, PolishSelectedTextPassesOnTheCoordinatorsAnswer)
{
    EXPECT_FALSE(pill->polishSelectedText()) << "nothing selected";
    EXPECT_TRUE(commands.empty());
    hasSelection = true;
    polishStarts = false;
    EXPECT_FALSE(pill->polishSelectedText());
    polishStarts = true;
    enter(PillState::cancel);
    EXPECT_TRUE(pill->polishSelectedText());
    EXPECT_THAT(commands, ElementsAre("discardDictation", "polishSelection"));
}

// --- setup blocking ---

TEST_F(PillControllerTest, WhileSetupBlocksDictationThePillRefusesWithANotice)
{
    ScopedLogCapture logs;
    pill->hoverEntered();
    commands.clear();
    stateChanges.clear();
    onboarding.setDictationBlocked(true);
    hasSelection = true;
    int refusalsShown = 0;
    QObject::connect(pill.get(), &PillController::setupRefusalShown, [&refusalsShown] { ++refusalsShown; });

    pill->startRecording(false);
    EXPECT_EQ(pill->state(), PillState::micro);
    EXPECT_EQ(pill->notice(), "finish setup first");
    EXPECT_EQ(refusalsShown, 1) << "the window comes forward for it";
    EXPECT_EQ(pill->noticeSeverity(), Severity::failure);
    EXPECT_EQ(logs->count("pill start refused — onboarding window is open", LogLevel::error), 1u);
    ASSERT_EQ(logs->records().size(), 1u);
    EXPECT_EQ(logs->records()[0].subsystem, "wordmere");
    EXPECT_EQ(logs->records()[0].category, "dictation");

    pill->applyStage(DictationStage::transcribing());
    pill->applyStage(DictationStage::done());
    EXPECT_FALSE(pill->notice());
    EXPECT_FALSE(pill->polishSelectedText());
    EXPECT_FALSE(pill->notice()) << "the selection polish refuses without a notice";
    pill->polishFromPill();
    EXPECT_EQ(pill->notice(), "finish setup first");
    EXPECT_EQ(logs->count("pill start refused"), 1u) << "only the key's refusal is logged";
    EXPECT_TRUE(commands.empty());
    EXPECT_THAT(stateChanges, ElementsAre(PillState::micro, PillState::stt, PillState::micro));
}

TEST_F(PillControllerTest, TheBlockLiftsWithTheSetupStatus)
{
    onboarding.setDictationBlocked(true);
    pill->startRecording(false);
    onboarding.setDictationBlocked(false);
    pill->startRecording(false);
    EXPECT_EQ(pill->state(), PillState::rec);
    EXPECT_FALSE(pill->notice()) << "the refusal's notice ends with the new take";
    EXPECT_THAT(commands, ElementsAre("startDictation"));
}

// --- review-build recovery preview ---

TEST_F(PillControllerTest, TheRecoveryPreviewShowsOnceInAReviewBuild)
{
    BuildInfo review;
    review.TSFastBuild = true;
    auto preview = makePill(review);
    settings.set(PillController::previewRecoveryKey, true);
    int shows = 0;
    preview->installRecoveryPreview([&] { ++shows; });
    EXPECT_FALSE(settings.contains(PillController::previewRecoveryKey)) << "removed at once";
    advance(1499ms);
    EXPECT_EQ(shows, 0);
    EXPECT_FALSE(preview->copyOfferText());
    advance(1ms);
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(preview->copyOfferText(), "This is a preview of your recovered text.");
    EXPECT_EQ(preview->copyOfferHeading(), "No paste area selected");

    preview->installRecoveryPreview([&] { ++shows; });
    advance(2s);
    EXPECT_EQ(shows, 1) << "the key is gone";
    preview.reset();
    settle();
}

TEST_F(PillControllerTest, TheRecoveryPreviewNeedsAReviewBuild)
{
    settings.set(PillController::previewRecoveryKey, true);
    int shows = 0;
    pill->installRecoveryPreview([&] { ++shows; });
    advance(2s);
    EXPECT_EQ(shows, 0);
    EXPECT_TRUE(settings.contains(PillController::previewRecoveryKey));
}

} // namespace
} // namespace tessary
