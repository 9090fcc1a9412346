#include "Onboarding/OnboardingTestFixture.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

using testing::drainMainLoop;
using TryOutcome = OnboardingEngine::TryOutcome;
using TryPhase = OnboardingModel::TryPhase;
using WarmModel = OnboardingEngine::WarmModel;

class OnboardingWarmUpTest : public testing::OnboardingModelFixture { };

class OnboardingReportingWarmUpTest : public testing::OnboardingModelFixture {
protected:
    OnboardingReportingWarmUpTest()
        : OnboardingModelFixture(true)
    {
    }
};

class OnboardingTryItTest : public testing::OnboardingModelFixture {
protected:
    void SetUp() override
    {
        OnboardingModelFixture::SetUp();
        bringModelsUp();
        model->setStep(OnboardingStep::tryIt);
    }

    // One whole take that polishes to `text`.
    void take(const std::string& text)
    {
        ASSERT_TRUE(model->beginTryRecording());
        model->endTryRecording();
        script.outcome(TryOutcome::transcribed(text));
        script.outcome(TryOutcome::polished(text));
    }
};

TEST_F(OnboardingWarmUpTest, APlainWarmUpThatSucceedsWarmsBothModels)
{
    installBoth();
    EXPECT_EQ(script.count("warmUpModels"), 1u);
    EXPECT_TRUE(model->warmUpTask());
    EXPECT_EQ(model->modelWarmStartedAt(), clock.now());
    EXPECT_EQ(model->speechSetupCaption(), "Loading model\u2026");
    EXPECT_EQ(model->polishSetupCaption(), "Loading model\u2026");
    script.warmResults.send(true);
    drainMainLoop();
    EXPECT_FALSE(model->warmUpTask());
    EXPECT_FALSE(model->warmingUpModels());
    EXPECT_TRUE(model->modelsWarmed());
    EXPECT_EQ(model->warmedModels(), (std::set<WarmModel> { WarmModel::speech, WarmModel::polish }));
    EXPECT_EQ(model->speechSetupCaption(), "Ready");
    EXPECT_EQ(model->polishSetupCaption(), "Ready");
}

TEST_F(OnboardingWarmUpTest, AFailedWarmUpBlamesTheTierAndItsRetryWarmsAgain)
{
    installBoth();
    script.warmResults.send(false);
    drainMainLoop();
    const std::string text = "Couldn\u2019t prepare the models. Press Retry.";
    EXPECT_EQ(model->tierProgress().at("qwen4b"),
        (OnboardingEngine::TierProgress { OnboardingEngine::TierProgress::Phase::failed(text), 1, text }));
    EXPECT_FALSE(model->modelsWarmed());
    EXPECT_FALSE(model->didApplyModelSetup());
    EXPECT_FALSE(model->modelsReadyForTryIt());
    EXPECT_TRUE(model->speechModelReady());
    EXPECT_EQ(model->polishSetupCaption(), text);

    // The retry downloads nothing new: the installed tier reports ready, which activates and warms again.
    ASSERT_TRUE(model->canRetryModelsForTryIt());
    model->retryModelsForTryIt();
    script.tierReady("qwen4b");
    EXPECT_EQ(script.count("finishModelSetup qwen4b"), 2u);
    drainMainLoop();
    EXPECT_EQ(script.count("warmUpModels"), 2u);
    script.warmResults.send(true);
    drainMainLoop();
    EXPECT_TRUE(model->modelsReadyForTryIt());
}

TEST_F(OnboardingReportingWarmUpTest, SpeechReportedWarmFirstIsReadyBeforePolish)
{
    installBoth();
    EXPECT_EQ(script.count("warmUpModelsReportingReady"), 1u);
    EXPECT_EQ(script.count("warmUpModels"), 0u);
    script.warmReports.back()(WarmModel::speech);
    EXPECT_EQ(model->speechSetupCaption(), "Ready");
    EXPECT_EQ(model->polishSetupCaption(), "Loading model\u2026");
    EXPECT_DOUBLE_EQ(model->setupProgress(1, true, model->speechReadyForUse(), clock.now()), 1);
    EXPECT_DOUBLE_EQ(model->polishSetupProgress(clock.now()), 0.9);
    EXPECT_FALSE(model->modelsReadyForTryIt());

    // A failure keeps what was reported.
    script.warmResults.send(false);
    drainMainLoop();
    EXPECT_EQ(model->warmedModels(), std::set<WarmModel> { WarmModel::speech });
    EXPECT_EQ(model->speechSetupCaption(), "Ready");
    // Reports after the warm-up ended are dropped.
    script.warmReports.back()(WarmModel::polish);
    EXPECT_EQ(model->warmedModels(), std::set<WarmModel> { WarmModel::speech });
}

TEST_F(OnboardingReportingWarmUpTest, ReportsOfAnOlderWarmUpAreDropped)
{
    installBoth();
    auto firstReport = script.warmReports.back();
    script.warmResults.send(false);
    drainMainLoop();
    model->retryModelsForTryIt();
    script.tierReady("qwen4b");
    drainMainLoop();
    ASSERT_EQ(script.warmReports.size(), 2u);
    ASSERT_TRUE(model->warmingUpModels());
    firstReport(WarmModel::polish);
    EXPECT_TRUE(model->warmedModels().empty());
    script.warmReports.back()(WarmModel::polish);
    EXPECT_EQ(model->warmedModels(), std::set<WarmModel> { WarmModel::polish });
}

TEST_F(OnboardingTryItTest, APolishedTakeJoinsTheTrimmedEditorTextWithOneSpace)
{
    model->setDemoDraft("  First.  \n");
    take("Second.");
    EXPECT_EQ(model->demoDraft(), "First. Second.");
    EXPECT_EQ(model->tryPhase(), TryPhase::done);
    EXPECT_TRUE(model->didTrySample());

    model->setDemoDraft("");
    take("Alone.");
    EXPECT_EQ(model->demoDraft(), "Alone.");
}

TEST_F(OnboardingTryItTest, TakePhasesFollowTheOutcomes)
{
    ASSERT_TRUE(model->beginTryRecording());
    EXPECT_EQ(script.count("startTryRecording"), 1u);
    EXPECT_EQ(model->tryPhase(), TryPhase::recording);
    model->endTryRecording();
    EXPECT_EQ(model->tryPhase(), TryPhase::transcribing);
    // The dictation key again while the take is processed starts nothing.
    EXPECT_FALSE(model->beginTryRecording());
    model->endTryRecording();
    EXPECT_EQ(script.count("startTryRecording"), 1u);
    EXPECT_EQ(script.count("stopTryRecording"), 1u);
    script.outcome(TryOutcome::transcribed("raw"));
    EXPECT_EQ(model->tryPhase(), TryPhase::polishing);
    EXPECT_FALSE(model->beginTryRecording());
    script.outcome(TryOutcome::polished("Raw."));
    EXPECT_EQ(model->tryPhase(), TryPhase::done);
    EXPECT_TRUE(model->beginTryRecording()) << "done allows a new take";
}

TEST_F(OnboardingTryItTest, AFailedTakeKeepsTheEditorAndTheNextTakeClearsTheFailure)
{
    model->setDemoDraft("Kept.");
    ASSERT_TRUE(model->beginTryRecording());
    model->endTryRecording();
    script.outcome(TryOutcome::failed("Didn't catch that \u2014 try again."));
    EXPECT_EQ(model->tryFailure(), "Didn't catch that \u2014 try again.");
    EXPECT_EQ(model->tryPhase(), TryPhase::idle);
    EXPECT_EQ(model->demoDraft(), "Kept.");
    EXPECT_FALSE(model->didTrySample());
    ASSERT_TRUE(model->beginTryRecording());
    EXPECT_EQ(model->tryFailure(), std::nullopt);
}

TEST_F(OnboardingTryItTest, AnOutcomeForAnOlderTakeIsIgnored)
{
    take("One.");
    ASSERT_TRUE(model->beginTryRecording());
    script.outcome(TryOutcome::failed("late"), 0);
    script.outcome(TryOutcome::polished("Late."), 0);
    EXPECT_EQ(model->tryPhase(), TryPhase::recording);
    EXPECT_EQ(model->tryFailure(), std::nullopt);
    EXPECT_EQ(model->demoDraft(), "One.");
}

TEST_F(OnboardingTryItTest, EditsDuringProcessingAreReplacedByTheResult)
{
    model->setDemoDraft("Start.");
    ASSERT_TRUE(model->beginTryRecording());
    model->endTryRecording();
    model->setDemoDraft("Start. typed meanwhile");
    script.outcome(TryOutcome::polished("Said."));
    EXPECT_EQ(model->demoDraft(), "Start. Said.");
}

TEST_F(OnboardingTryItTest, TakesStartOnlyOnTheTryItStepWithTheModelsReady)
{
    model->setStep(OnboardingStep::tips);
    EXPECT_FALSE(model->beginTryRecording());
    model->setStep(OnboardingStep::tryIt);
    model->setSelectedTiers({ "qwen4b", "qwen2b" });
    EXPECT_FALSE(model->beginTryRecording());
    model->enteredLiveTest();
    EXPECT_TRUE(script.pillPreviews.empty()) << "no live test before the models are ready";
    EXPECT_EQ(script.count("startTryRecording"), 0u);
    EXPECT_EQ(model->tryPhase(), TryPhase::idle);
}

} // namespace
} // namespace tessary
