#include "Onboarding/OnboardingTestFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tessary {
namespace {

using testing::drainMainLoop;
using Step = OnboardingStep;

class OnboardingStepMachineTest : public testing::OnboardingModelFixture { };

TEST_F(OnboardingStepMachineTest, ANewModelStartsNothingAndCannotGoBack)
{
    EXPECT_EQ(model->step(), Step::models);
    EXPECT_EQ(model->selectedTiers(), std::set<std::string> { "qwen4b" });
    drainMainLoop();
    EXPECT_TRUE(script.calls.empty());
    EXPECT_EQ(clock.sleeperCount(), 0u);
    model->goBack();
    EXPECT_EQ(model->step(), Step::models);
    EXPECT_FALSE(model->practiceOptionPressed());
}

TEST_F(OnboardingStepMachineTest, ThePracticeOptionIsPublishedOnlyWhenItChanges)
{
    QSignalSpy changed(model.get(), &OnboardingModel::practiceOptionPressedChanged);
    model->setPracticeOptionPressed(true);
    EXPECT_TRUE(model->practiceOptionPressed());
    model->setPracticeOptionPressed(true);
    EXPECT_EQ(changed.count(), 1);
    model->setPracticeOptionPressed(false);
    EXPECT_FALSE(model->practiceOptionPressed());
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(OnboardingStepMachineTest, AnEngineWithoutARequiredSlotIsRefused)
{
    auto engine = script.engine();
    engine.stopTryRecording = nullptr;
    EXPECT_THROW(OnboardingModel(engine, *permissions, clock, probes()), std::invalid_argument);
}

TEST_F(OnboardingStepMachineTest, ModelsStepMovesOnOnlyOnceTheDownloadWasStarted)
{
    model->advance();
    EXPECT_EQ(model->step(), Step::models);
    model->downloadSelectedModels();
    EXPECT_TRUE(model->downloadWasStarted());
    model->advance();
    EXPECT_EQ(model->step(), Step::permissions);
    EXPECT_EQ(model->pageDirection(), OnboardingModel::PageDirection::forward);
}

TEST_F(OnboardingStepMachineTest, PermissionsStepNeedsBothGrants)
{
    struct Case {
        bool microphone;
        bool trust;
        Step expected;
    };
    const Case cases[] = {
        { false, false, Step::permissions },
        { true, false, Step::permissions },
        { false, true, Step::permissions },
        { true, true, Step::vocabulary },
    };
    for (const auto& c : cases) {
        microphoneGranted = c.microphone;
        trusted = c.trust;
        permissions->refresh();
        model->setStep(Step::permissions);
        model->advance();
        EXPECT_EQ(model->step(), c.expected) << c.microphone << c.trust;
    }
}

TEST_F(OnboardingStepMachineTest, ScriptedEngineDrivesOneModelFromModelsToTryIt)
{
    model->downloadSelectedModels();
    EXPECT_EQ(script.count("startParakeetDownload"), 1u);
    EXPECT_EQ(script.count("startTierDownloads"), 1u);
    EXPECT_EQ(script.tierRuns.back().tiers, std::vector<std::string> { "qwen4b" });
    for (auto expected : { Step::permissions, Step::vocabulary, Step::replacements, Step::tips }) {
        model->advance();
        EXPECT_EQ(model->step(), expected);
    }
    // Tips waits for the models.
    model->advance();
    EXPECT_EQ(model->step(), Step::tips);
    script.finishSpeech(OnboardingEngine::DownloadResult::success());
    model->advance();
    EXPECT_EQ(model->step(), Step::tips);
    script.tierReady("qwen4b");
    EXPECT_EQ(script.count("finishModelSetup qwen4b"), 1u);
    drainMainLoop();
    EXPECT_TRUE(model->warmingUpModels());
    model->advance();
    EXPECT_EQ(model->step(), Step::tips);
    script.warmResults.send(true);
    drainMainLoop();
    ASSERT_TRUE(model->modelsReadyForTryIt());
    model->advance();
    EXPECT_EQ(model->step(), Step::tryIt);

    model->enteredLiveTest();
    EXPECT_EQ(script.pillChoices, std::vector<bool> { true });
    EXPECT_EQ(script.pillPreviews, std::vector<bool> { true });
    ASSERT_TRUE(model->beginTryRecording());
    model->endTryRecording();
    script.outcome(OnboardingEngine::TryOutcome::transcribed("hello"));
    script.outcome(OnboardingEngine::TryOutcome::polished("Hello."));
    EXPECT_TRUE(model->didTrySample());
    EXPECT_TRUE(model->canContinue());
    // The flow ends only through completion.
    model->advance();
    model->advance(true);
    EXPECT_EQ(model->step(), Step::tryIt);
}

TEST_F(OnboardingStepMachineTest, GoingBackFromTryItEndsTheTakeAndWithdrawsThePill)
{
    bringModelsUp();
    model->setStep(Step::tryIt);
    ASSERT_TRUE(model->beginTryRecording());
    model->goBack();
    EXPECT_EQ(model->step(), Step::tips);
    EXPECT_EQ(model->pageDirection(), OnboardingModel::PageDirection::backward);
    EXPECT_EQ(model->tryPhase(), OnboardingModel::TryPhase::transcribing);
    EXPECT_EQ(script.count("stopTryRecording"), 1u);
    EXPECT_EQ(script.pillPreviews, std::vector<bool> { false });
    // The ended take still completes.
    script.outcome(OnboardingEngine::TryOutcome::polished("Kept."));
    EXPECT_EQ(model->demoDraft(), "Kept.");
    EXPECT_TRUE(model->didTrySample());
}

TEST_F(OnboardingStepMachineTest, GoingBackElsewhereLeavesThePillAlone)
{
    model->setStep(Step::vocabulary);
    model->goBack();
    EXPECT_EQ(model->step(), Step::permissions);
    EXPECT_TRUE(script.pillPreviews.empty());
    EXPECT_EQ(script.count("stopTryRecording"), 0u);
}

TEST_F(OnboardingStepMachineTest, ReadinessNeedsEveryConditionInTurn)
{
    model->downloadSelectedModels();
    EXPECT_FALSE(model->modelsReadyForTryIt());
    script.tierReady("qwen4b");
    EXPECT_FALSE(model->modelsReadyForTryIt()) << "speech not installed";
    EXPECT_FALSE(model->didApplyModelSetup());
    script.finishSpeech(OnboardingEngine::DownloadResult::success());
    EXPECT_TRUE(model->didApplyModelSetup());
    EXPECT_TRUE(model->warmingUpModels());
    EXPECT_FALSE(model->modelsReadyForTryIt()) << "still warming";
    drainMainLoop();
    script.warmResults.send(true);
    drainMainLoop();
    EXPECT_TRUE(model->modelsReadyForTryIt());

    // A selected tier that is not ready breaks it again.
    model->setSelectedTiers({ "qwen4b", "qwen2b" });
    EXPECT_FALSE(model->allSelectedTiersReady());
    EXPECT_FALSE(model->modelsReadyForTryIt());
    model->setSelectedTiers({});
    EXPECT_FALSE(model->modelsReadyForTryIt()) << "nothing selected";
}

TEST_F(OnboardingStepMachineTest, CompletionRunsOncePerCallAndOnlyWhenReady)
{
    int completions = 0;
    auto onComplete = [&completions] { ++completions; };
    installBoth();
    model->setStep(Step::tryIt);
    model->completeSetup(onComplete);
    EXPECT_EQ(completions, 0) << "warm-up still running";
    script.warmResults.send(true);
    drainMainLoop();
    model->completeSetup(onComplete);
    EXPECT_EQ(completions, 1) << "also without a successful take";
    model->completeSetup(onComplete);
    EXPECT_EQ(completions, 2);
    model->setStep(Step::tips);
    model->completeSetup(onComplete);
    EXPECT_EQ(completions, 2) << "off the try-it step";
    EXPECT_EQ(model->step(), Step::tips);
}

TEST_F(OnboardingStepMachineTest, EveryPublishedChangeIsSignalled)
{
    QSignalSpy step(model.get(), &OnboardingModel::stepChanged);
    QSignalSpy started(model.get(), &OnboardingModel::downloadWasStartedChanged);
    QSignalSpy caption(model.get(), &OnboardingModel::speechCaptionChanged);
    QSignalSpy tiers(model.get(), &OnboardingModel::tierProgressChanged);
    QSignalSpy downloading(model.get(), &OnboardingModel::tiersDownloadingChanged);
    model->downloadSelectedModels();
    model->advance();
    EXPECT_EQ(step.count(), 1);
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(caption.count(), 1);
    EXPECT_EQ(tiers.count(), 1);
    EXPECT_EQ(downloading.count(), 1);
    // An unchanged value notifies nobody.
    model->setStep(Step::permissions);
    EXPECT_EQ(step.count(), 1);
}

} // namespace
} // namespace tessary
