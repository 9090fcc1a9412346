#pragma once

#include "Foundation/Clock.h"
#include "Foundation/Task.h"
#include "Maker/RemoteManifest.h"
#include "Onboarding/OnboardingEngine.h"
#include "Onboarding/OnboardingProbes.h"
#include "Onboarding/OnboardingStep.h"

#include <QObject>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tessary {

class OnboardingPermissions;

// The state of one presentation of the first-run flow: the step shown, the download, activation and
// warm-up of both models, and the test dictation of the try-it step. It reaches the services only through
// its engine. Creating it starts nothing. Main thread only; every engine callback arrives there, and late
// ones are recognised by attempt numbers and run identifiers.
class OnboardingModel final : public QObject {
    Q_OBJECT

public:
    using TierProgress = OnboardingEngine::TierProgress;
    using TierPhase = OnboardingEngine::TierProgress::Phase::Kind;
    using WarmModel = OnboardingEngine::WarmModel;

    enum class TryPhase { idle, recording, transcribing, polishing, done };
    // Which way the last change of step went in the flow's order.
    enum class PageDirection { forward, backward };

    static constexpr const char* preferredTier = "qwen4b";
    // The speech package's size when the manifest gives none.
    static constexpr std::int64_t fallbackSpeechBytes = 483'256'769;
    // Kept free beyond any non-zero need: 384 MiB.
    static constexpr std::int64_t freeSpaceReserve = 402'653'184;

    // The engine must hold every required slot (std::invalid_argument otherwise); permissions and clock
    // must outlive the model.
    OnboardingModel(OnboardingEngine engine, OnboardingPermissions& permissions, Clock& clock,
        OnboardingProbes probes, QObject* parent = nullptr);
    ~OnboardingModel() override;

    // Step machine.
    OnboardingStep step() const { return step_; }
    // Bypasses canContinue.
    void setStep(OnboardingStep step);
    PageDirection pageDirection() const { return pageDirection_; }
    void advance(bool force = false);
    void goBack();
    bool canContinue() const;
    bool modelsReadyForTryIt() const;
    // Calls onComplete at once when on tryIt with the models ready; changes nothing itself.
    void completeSetup(const std::function<void()>& onComplete) const;
    // The practice step's option key is held; the hotkey manager's chord release clears it.
    bool practiceOptionPressed() const { return practiceOptionPressed_; }
    void setPracticeOptionPressed(bool pressed);

    // Published state.
    bool speechModelReady() const { return speechModelReady_; }
    double speechFraction() const { return speechFraction_; }
    void setSpeechFraction(double fraction);
    const std::string& speechCaption() const { return speechCaption_; }
    void setSpeechCaption(std::string caption);
    const std::optional<std::string>& speechFailure() const { return speechFailure_; }
    bool speechStarted() const { return speechStarted_; }
    const std::set<std::string>& selectedTiers() const { return selectedTiers_; }
    void setSelectedTiers(std::set<std::string> tiers);
    const std::map<std::string, TierProgress>& tierProgress() const { return tierProgress_; }
    bool tiersDownloading() const { return tiersDownloading_; }
    const std::optional<RemoteManifest>& remoteManifest() const { return remoteManifest_; }
    TryPhase tryPhase() const { return tryPhase_; }
    const std::optional<std::string>& tryFailure() const { return tryFailure_; }
    bool didTrySample() const { return didTrySample_; }
    const std::string& demoDraft() const { return demoDraft_; }
    void setDemoDraft(std::string draft);
    bool downloadWasStarted() const { return downloadWasStarted_; }
    bool modelsWarmed() const { return modelsWarmed_; }
    const std::set<WarmModel>& warmedModels() const { return warmedModels_; }
    const std::optional<Clock::TimePoint>& modelWarmStartedAt() const { return modelWarmStartedAt_; }
    const std::string& vocabularyDraft() const { return vocabularyDraft_; }
    void setVocabularyDraft(std::string draft);
    const std::string& replacementTriggerDraft() const { return replacementTriggerDraft_; }
    void setReplacementTriggerDraft(std::string draft);
    const std::string& replacementExpansionDraft() const { return replacementExpansionDraft_; }
    void setReplacementExpansionDraft(std::string draft);
    bool warmingUpModels() const { return warmingUpModels_; }

    // Unpublished state.
    int speechAttempt() const { return speechAttempt_; }
    bool didApplyModelSetup() const { return didApplyModelSetup_; }
    const std::map<std::string, int>& tierAttempts() const { return tierAttempts_; }
    const QUuid& modelWarmRunID() const { return modelWarmRunID_; }
    const QUuid& tryRunID() const { return tryRunID_; }
    const std::string& tryDraftPrefix() const { return tryDraftPrefix_; }
    const std::optional<Task<void>>& warmUpTask() const { return warmUpTask_; }
    const OnboardingEngine& engine() const { return engine_; }
    OnboardingPermissions& permissions() const { return permissions_; }
    OnboardingProbes& probes() { return probes_; }
    const OnboardingProbes& probes() const { return probes_; }
    Clock& clock() const { return clock_; }

    // Model setup.
    void downloadSelectedModels();
    void loadManifestIfNeeded();
    void startSpeechDownloadIfNeeded();
    // Pause: the partial data stays.
    void cancelSpeechDownload();
    void downloadSelectedTiers();
    void resumeTier(const std::string& id);
    bool canPauseTier(const std::string& id) const;
    void pauseTier(const std::string& id);
    void discardTier(const std::string& id);
    // The free-space message, or none when there is room or the check cannot be made.
    std::optional<std::string> diskPreflightFailure() const;
    bool canRetryModelsForTryIt() const;
    void retryModelsForTryIt();
    // Re-derives tiersDownloading and activates the tier once both models are installed.
    void tierStateChanged();

    // Derived values.
    bool speechDownloadInFlight() const;
    bool speechReadyForUse() const;
    bool allSelectedTiersReady() const;
    // Every selected known tier was reported unavailable: setup goes on with speech alone.
    bool polishUnavailable() const;
    // The setup was applied without polishing, and the speech model is warmed alone.
    bool speechOnlySetup() const { return speechOnlySetup_; }
    std::optional<std::string> modelFailureMessage() const;
    std::string speechSetupCaption() const;
    std::string polishSetupCaption() const;
    double setupProgress(double download, bool installed, bool ready, Clock::TimePoint at) const;
    double polishSetupProgress(Clock::TimePoint at) const;
    double tryItModelProgress() const;
    static std::string speechCaption(const OnboardingEngine::DownloadProgress& progress);

    // Warm-up and the test dictation.
    void enteredLiveTest();
    bool beginTryRecording();
    void endTryRecording();

Q_SIGNALS:
    void stepChanged();
    void pageDirectionChanged();
    void speechModelReadyChanged();
    void speechFractionChanged();
    void speechCaptionChanged();
    void speechFailureChanged();
    void speechStartedChanged();
    void selectedTiersChanged();
    void tierProgressChanged();
    void tiersDownloadingChanged();
    void remoteManifestChanged();
    void tryPhaseChanged();
    void tryFailureChanged();
    void didTrySampleChanged();
    void demoDraftChanged();
    void downloadWasStartedChanged();
    void modelsWarmedChanged();
    void warmedModelsChanged();
    void modelWarmStartedAtChanged();
    void vocabularyDraftChanged();
    void replacementTriggerDraftChanged();
    void replacementExpansionDraftChanged();
    void warmingUpModelsChanged();
    void practiceOptionPressedChanged();

private:
    // The selected identifiers of the known tiers, in the catalogue's order.
    std::vector<std::string> selectedKnownTiers() const;
    std::optional<TierProgress> entry(const std::string& id) const;
    void setEntry(const std::string& id, TierProgress progress);
    void seedPartialDownloads();
    void handleSpeechProgress(const OnboardingEngine::DownloadProgress& progress);
    void handleSpeechCompletion(const OnboardingEngine::DownloadResult& result);
    void activateTier();
    void applySpeechOnlySetup();
    void startWarmUp();
    void startSpeechWarmUp();
    void spawnWarmUp(std::function<Async<bool>()> warm);
    void finishWarmUp(bool ok);
    void markWarm(WarmModel model);
    void applyTryOutcome(const OnboardingEngine::TryOutcome& outcome);
    const RemoteAsset* speechAsset() const;
    std::string speechAssetKey() const;

    void setSpeechModelReady(bool ready);
    void setSpeechFailure(std::optional<std::string> failure);
    void setSpeechStarted(bool started);
    void setTiersDownloading(bool downloading);
    void setTryPhase(TryPhase phase);
    void setTryFailure(std::optional<std::string> failure);
    void setDidTrySample(bool tried);
    void setDownloadWasStarted(bool started);
    void setModelsWarmed(bool warmed);
    void setWarmedModels(std::set<WarmModel> models);
    void setModelWarmStartedAt(std::optional<Clock::TimePoint> at);
    void setWarmingUpModels(bool warming);

    OnboardingStep step_ = OnboardingSteps::allCases().front();
    PageDirection pageDirection_ = PageDirection::forward;
    bool speechModelReady_ = false;
    double speechFraction_ = 0;
    std::string speechCaption_;
    std::optional<std::string> speechFailure_;
    bool speechStarted_ = false;
    int speechAttempt_ = 0;
    std::set<std::string> selectedTiers_ { preferredTier };
    std::map<std::string, TierProgress> tierProgress_;
    bool tiersDownloading_ = false;
    std::optional<RemoteManifest> remoteManifest_;
    bool didApplyModelSetup_ = false;
    bool speechOnlySetup_ = false;
    // A manifest fetch is under way: a second caller waits for its answer instead of asking again.
    bool manifestLoading_ = false;
    std::map<std::string, int> tierAttempts_;
    TryPhase tryPhase_ = TryPhase::idle;
    std::optional<std::string> tryFailure_;
    bool didTrySample_ = false;
    std::string demoDraft_;
    bool downloadWasStarted_ = false;
    bool modelsWarmed_ = false;
    std::set<WarmModel> warmedModels_;
    std::optional<Clock::TimePoint> modelWarmStartedAt_;
    QUuid modelWarmRunID_ = QUuid::createUuid();
    QUuid tryRunID_ = QUuid::createUuid();
    std::string tryDraftPrefix_;
    OnboardingEngine engine_;
    OnboardingPermissions& permissions_;
    Clock& clock_;
    OnboardingProbes probes_;
    std::string vocabularyDraft_;
    std::string replacementTriggerDraft_;
    std::string replacementExpansionDraft_;
    bool warmingUpModels_ = false;
    bool practiceOptionPressed_ = false;
    std::optional<Task<void>> warmUpTask_;
};

} // namespace tessary
