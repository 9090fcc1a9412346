#include "App/PolishModelCatalog.h"
#include "Foundation/Logger.h"
#include "Foundation/MainExecutor.h"
#include "Foundation/Strings.h"
#include "Onboarding/OnboardingModel.h"

#include <QPointer>

namespace tessary {

namespace {

constexpr const char* warmUpFailedText = "Couldn\u2019t prepare the models. Press Retry.";

const Logger& onboardingTryItLog()
{
    static const Logger log("wordmere", "onboarding");
    return log;
}

} // namespace

void OnboardingModel::startWarmUp()
{
    if (warmUpTask_) {
        return;
    }
    QPointer<OnboardingModel> self(this);
    const auto runID = modelWarmRunID_ = QUuid::createUuid();
    auto reporting = engine_.warmUpModelsReportingReady;
    if (!reporting) {
        spawnWarmUp(engine_.warmUpModels);
        return;
    }
    spawnWarmUp([self, runID, reporting = *reporting]() {
        return reporting([self, runID](WarmModel model) {
            if (self && self->modelWarmRunID_ == runID && self->warmingUpModels_) {
                self->markWarm(model);
            }
        });
    });
}

void OnboardingModel::startSpeechWarmUp()
{
    if (warmUpTask_) {
        return;
    }
    modelWarmRunID_ = QUuid::createUuid();
    spawnWarmUp(engine_.warmUpSpeech);
}

void OnboardingModel::spawnWarmUp(std::function<Async<bool>()> warm)
{
    setWarmingUpModels(true);
    setModelWarmStartedAt(clock_.now());
    setWarmedModels({});
    QPointer<OnboardingModel> self(this);
    warmUpTask_ = spawn(mainExecutor(), [self, warm = std::move(warm)]() -> Async<void> {
        bool ok = false;
        try {
            // Awaited operands stay in named variables: g++ 12 may destroy temporaries there twice.
            auto warming = warm();
            ok = co_await std::move(warming);
        } catch (const CancellationError&) {
            throw;
        } catch (const std::exception& error) {
            onboardingTryItLog().error("model warm-up failed: {}", error.what());
        }
        const bool cancelled = co_await isCancelled();
        if (self && !cancelled) {
            self->finishWarmUp(ok);
        }
    });
}

void OnboardingModel::markWarm(WarmModel model)
{
    if (warmedModels_.count(model) == 0) {
        auto models = warmedModels_;
        models.insert(model);
        setWarmedModels(std::move(models));
    }
}

void OnboardingModel::finishWarmUp(bool ok)
{
    warmUpTask_.reset();
    setWarmingUpModels(false);
    setModelsWarmed(ok);
    if (ok && speechOnlySetup_) {
        setWarmedModels({ WarmModel::speech });
        // A tier that became ready while the speech model warmed is activated now.
        tierStateChanged();
        return;
    }
    if (ok) {
        setWarmedModels({ WarmModel::speech, WarmModel::polish });
        return;
    }
    didApplyModelSetup_ = false;
    if (speechOnlySetup_) {
        // Retrying the tier reports it unavailable again, which applies the speech-only setup anew.
        speechOnlySetup_ = false;
        setSpeechFailure(std::string(warmUpFailedText));
        return;
    }
    const auto known = selectedKnownTiers();
    const std::string tier = selectedTiers_.count(preferredTier) != 0 || known.empty()
        ? std::string(preferredTier)
        : known.front();
    setEntry(tier, { TierProgress::Phase::failed(warmUpFailedText), 1, warmUpFailedText });
}

void OnboardingModel::enteredLiveTest()
{
    if (!modelsReadyForTryIt()) {
        return;
    }
    engine_.applyPillChoice(true);
    engine_.previewPill(true);
}

bool OnboardingModel::beginTryRecording()
{
    const bool takeOpen = tryPhase_ != TryPhase::idle && tryPhase_ != TryPhase::done;
    if (step_ != OnboardingStep::tryIt || !modelsReadyForTryIt() || takeOpen) {
        return false;
    }
    tryRunID_ = QUuid::createUuid();
    tryDraftPrefix_ = trimmed(demoDraft_);
    setTryFailure(std::nullopt);
    setTryPhase(TryPhase::recording);
    engine_.startTryRecording();
    return true;
}

void OnboardingModel::endTryRecording()
{
    if (tryPhase_ != TryPhase::recording) {
        return;
    }
    setTryPhase(TryPhase::transcribing);
    QPointer<OnboardingModel> self(this);
    engine_.stopTryRecording([self, runID = tryRunID_](OnboardingEngine::TryOutcome outcome) {
        if (self && self->tryRunID_ == runID) {
            self->applyTryOutcome(outcome);
        }
    });
}

void OnboardingModel::applyTryOutcome(const OnboardingEngine::TryOutcome& outcome)
{
    using Kind = OnboardingEngine::TryOutcome::Kind;
    switch (outcome.kind) {
    case Kind::transcribed:
        setTryPhase(TryPhase::polishing);
        return;
    case Kind::polished:
        setDemoDraft(tryDraftPrefix_.empty() ? outcome.text : tryDraftPrefix_ + " " + outcome.text);
        setTryPhase(TryPhase::done);
        setDidTrySample(true);
        return;
    case Kind::failed:
        setTryFailure(outcome.text);
        setTryPhase(TryPhase::idle);
        return;
    }
}

} // namespace tessary
