#include "Onboarding/OnboardingModel.h"

#include "Onboarding/OnboardingPermissions.h"

#include <stdexcept>
#include <utility>

namespace tessary {

namespace {

// Where a step stands in the flow's order; the finish page's steps come after all of it.
std::size_t onboardingStepOrder(OnboardingStep step)
{
    if (auto index = OnboardingSteps::flowIndex(step)) {
        return *index;
    }
    return OnboardingSteps::allCases().size() + static_cast<std::size_t>(OnboardingSteps::rawValue(step));
}

template <typename Value, typename Signal>
void assignOnboardingValue(OnboardingModel* model, Value& field, Value value, Signal signal)
{
    if (field != value) {
        field = std::move(value);
        Q_EMIT(model->*signal)();
    }
}

} // namespace

OnboardingModel::OnboardingModel(OnboardingEngine engine, OnboardingPermissions& permissions, Clock& clock,
    OnboardingProbes probes, QObject* parent)
    : QObject(parent)
    , engine_(std::move(engine))
    , permissions_(permissions)
    , clock_(clock)
    , probes_(std::move(probes))
{
    if (!engine_.hasRequiredSlots()) {
        throw std::invalid_argument("the onboarding engine lacks a required slot");
    }
}

OnboardingModel::~OnboardingModel() = default;

void OnboardingModel::setStep(OnboardingStep step)
{
    if (step_ == step) {
        return;
    }
    auto direction = onboardingStepOrder(step) > onboardingStepOrder(step_) ? PageDirection::forward
                                                                            : PageDirection::backward;
    step_ = step;
    assignOnboardingValue(this, pageDirection_, direction, &OnboardingModel::pageDirectionChanged);
    Q_EMIT stepChanged();
}

void OnboardingModel::advance(bool force)
{
    if (!force && !canContinue()) {
        return;
    }
    auto index = OnboardingSteps::flowIndex(step_);
    const auto& order = OnboardingSteps::allCases();
    if (!index || *index + 1 >= order.size()) {
        return;
    }
    setStep(order[*index + 1]);
}

void OnboardingModel::goBack()
{
    auto index = OnboardingSteps::flowIndex(step_);
    if (!index || *index == 0) {
        return;
    }
    if (step_ == OnboardingStep::tryIt) {
        endTryRecording();
        engine_.previewPill(false);
    }
    setStep(OnboardingSteps::allCases()[*index - 1]);
}

bool OnboardingModel::canContinue() const
{
    switch (step_) {
    case OnboardingStep::permissions:
        return permissions_.micGranted() && permissions_.accessibilityGranted();
    case OnboardingStep::models:
        return downloadWasStarted_;
    case OnboardingStep::tips:
        return modelsReadyForTryIt();
    case OnboardingStep::tryIt:
        return modelsReadyForTryIt() && didTrySample_;
    case OnboardingStep::vocabulary:
    case OnboardingStep::replacements:
    case OnboardingStep::pillReady:
    case OnboardingStep::done:
        return true;
    }
    return true;
}

bool OnboardingModel::modelsReadyForTryIt() const
{
    // Speech alone stays usable while the user retries, pauses or discards the tier.
    const bool polishSettled = speechOnlySetup_ || allSelectedTiersReady();
    return speechModelReady_ && polishSettled && didApplyModelSetup_ && modelsWarmed_ && !warmingUpModels_;
}

void OnboardingModel::completeSetup(const std::function<void()>& onComplete) const
{
    if (step_ != OnboardingStep::tryIt || !modelsReadyForTryIt()) {
        return;
    }
    onComplete();
}

void OnboardingModel::setSpeechFraction(double fraction)
{
    assignOnboardingValue(this, speechFraction_, fraction, &OnboardingModel::speechFractionChanged);
}

void OnboardingModel::setPracticeOptionPressed(bool pressed)
{
    assignOnboardingValue(
        this, practiceOptionPressed_, pressed, &OnboardingModel::practiceOptionPressedChanged);
}

void OnboardingModel::setSpeechCaption(std::string caption)
{
    assignOnboardingValue(this, speechCaption_, std::move(caption), &OnboardingModel::speechCaptionChanged);
}

void OnboardingModel::setSelectedTiers(std::set<std::string> tiers)
{
    assignOnboardingValue(this, selectedTiers_, std::move(tiers), &OnboardingModel::selectedTiersChanged);
}

void OnboardingModel::setDemoDraft(std::string draft)
{
    assignOnboardingValue(this, demoDraft_, std::move(draft), &OnboardingModel::demoDraftChanged);
}

void OnboardingModel::setVocabularyDraft(std::string draft)
{
    assignOnboardingValue(this, vocabularyDraft_, std::move(draft), &OnboardingModel::vocabularyDraftChanged);
}

void OnboardingModel::setReplacementTriggerDraft(std::string draft)
{
    assignOnboardingValue(
        this, replacementTriggerDraft_, std::move(draft), &OnboardingModel::replacementTriggerDraftChanged);
}

void OnboardingModel::setReplacementExpansionDraft(std::string draft)
{
    assignOnboardingValue(this, replacementExpansionDraft_, std::move(draft),
        &OnboardingModel::replacementExpansionDraftChanged);
}

void OnboardingModel::setSpeechModelReady(bool ready)
{
    assignOnboardingValue(this, speechModelReady_, ready, &OnboardingModel::speechModelReadyChanged);
}

void OnboardingModel::setSpeechFailure(std::optional<std::string> failure)
{
    assignOnboardingValue(this, speechFailure_, std::move(failure), &OnboardingModel::speechFailureChanged);
}

void OnboardingModel::setSpeechStarted(bool started)
{
    assignOnboardingValue(this, speechStarted_, started, &OnboardingModel::speechStartedChanged);
}

void OnboardingModel::setTiersDownloading(bool downloading)
{
    assignOnboardingValue(this, tiersDownloading_, downloading, &OnboardingModel::tiersDownloadingChanged);
}

void OnboardingModel::setTryPhase(TryPhase phase)
{
    assignOnboardingValue(this, tryPhase_, phase, &OnboardingModel::tryPhaseChanged);
}

void OnboardingModel::setTryFailure(std::optional<std::string> failure)
{
    assignOnboardingValue(this, tryFailure_, std::move(failure), &OnboardingModel::tryFailureChanged);
}

void OnboardingModel::setDidTrySample(bool tried)
{
    assignOnboardingValue(this, didTrySample_, tried, &OnboardingModel::didTrySampleChanged);
}

void OnboardingModel::setDownloadWasStarted(bool started)
{
    assignOnboardingValue(this, downloadWasStarted_, started, &OnboardingModel::downloadWasStartedChanged);
}

void OnboardingModel::setModelsWarmed(bool warmed)
{
    assignOnboardingValue(this, modelsWarmed_, warmed, &OnboardingModel::modelsWarmedChanged);
}

void OnboardingModel::setWarmedModels(std::set<WarmModel> models)
{
    assignOnboardingValue(this, warmedModels_, std::move(models), &OnboardingModel::warmedModelsChanged);
}

void OnboardingModel::setModelWarmStartedAt(std::optional<Clock::TimePoint> at)
{
    assignOnboardingValue(this, modelWarmStartedAt_, at, &OnboardingModel::modelWarmStartedAtChanged);
}

void OnboardingModel::setWarmingUpModels(bool warming)
{
    assignOnboardingValue(this, warmingUpModels_, warming, &OnboardingModel::warmingUpModelsChanged);
}

} // namespace tessary
