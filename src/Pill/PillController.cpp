#include "Pill/PillController.h"

#include "App/GeneralPasteboard.h"
#include "App/OnboardingStatus.h"
#include "Audio/AudioLevelProvider.h"
#include "Audio/SimulatedLevelProvider.h"
#include "Audio/SoundCues.h"
#include "Foundation/SettingsStore.h"
#include "Pill/Announcer.h"
#include "Pill/PillMetrics.h"

#include <QPointer>
#include <QString>

#include <algorithm>

namespace tessary {

namespace {

using StageKind = DictationStage::Kind;

constexpr const char* copiedNotice = "copied — paste it anywhere";
constexpr const char* setupNotice = "finish setup first";
constexpr const char* tooLongNotice = "took too long — check History";

double pillSeconds(Clock::Duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

} // namespace

PillController::PillController(Services services, AudioLevelProvider* audio, QObject* parent)
    : QObject(parent)
    , clock_(services.clock)
    , cues_(services.cues)
    , pasteboard_(services.pasteboard)
    , announcer_(services.announcer)
    , onboarding_(services.onboarding)
    , settings_(services.settings)
    , build_(std::move(services.build))
    , copyOfferTextHeight_(PillMetrics::copyOfferMinBodyH)
    , audio_(audio)
{
    if (audio_ == nullptr) {
        ownAudio_ = std::make_unique<SimulatedLevelProvider>(clock_);
        audio_ = ownAudio_.get();
    }
}

PillController::~PillController()
{
    cancelPendingTasks();
    if (noticeTask_) {
        noticeTask_->cancel();
    }
    if (copyOfferTask_) {
        copyOfferTask_->cancel();
    }
    if (previewTask_) {
        previewTask_->cancel();
    }
}

void PillController::setRestHidden(bool hidden)
{
    restHidden_ = hidden;
    Q_EMIT restHiddenChanged();
}

void PillController::startRecording(bool locked)
{
    if (dictationBlocked()) {
        log_.error("pill start refused — onboarding window is open");
        refuseWhileSetupBlocks();
        return;
    }
    if (isProcessing()) {
        return;
    }
    assignPolishingSelection(false);
    assignRecordingModelWarming(false);
    if (state_ == PillState::cancel) {
        engine_.discardDictation();
    }
    clearNotice();
    cancelPendingTasks();
    assignLocked(locked);
    setState(locked ? PillState::lock : PillState::rec);
    audio_->start();
    engine_.startDictation();
    if (locked) {
        engine_.lockDictation();
    }
}

void PillController::lockNow()
{
    if (state_ != PillState::rec) {
        return;
    }
    assignLocked(true);
    setState(PillState::lock);
    engine_.lockDictation();
}

void PillController::finishRecording()
{
    if (state_ != PillState::rec && state_ != PillState::lock) {
        return;
    }
    cancelPendingTasks();
    assignLocked(false);
    assignWarming(false);
    assignRecordingModelWarming(false);
    audio_->stop();
    setState(PillState::stt);
    engine_.finishDictation();
    armWatchdog(transcriptionWatchdog);
}

void PillController::cancelRecording(bool announceProcessingCancellation)
{
    if (copyOfferText_) {
        clearCopyOffer();
        return;
    }
    if (state_ == PillState::stt || state_ == PillState::polish) {
        bool wasPolishingSelection = polishingSelection_;
        cancelPendingTasks();
        assignWarming(false);
        assignPolishingSelection(false);
        assignLocked(false);
        audio_->stop();
        engine_.cancelDictation();
        setState(PillState::micro);
        if (announceProcessingCancellation) {
            showNotice(
                wasPolishingSelection ? "polishing canceled" : "dictation canceled", NoticeSeverity::failure);
        }
        return;
    }
    if (state_ == PillState::rec || state_ == PillState::lock) {
        cancelPendingTasks();
        assignLocked(false);
        audio_->stop();
        engine_.cancelDictation();
        setState(PillState::cancel);
        schedule(cancelBarLifetime, [](PillController& self) {
            if (self.state_ == PillState::cancel) {
                self.engine_.discardDictation();
                self.setState(PillState::micro);
            }
        });
    }
}

void PillController::undoCancel()
{
    if (state_ != PillState::cancel) {
        return;
    }
    cancelPendingTasks();
    clearNotice();
    assignWarming(false);
    setState(PillState::stt);
    engine_.undoDictation();
    armWatchdog(transcriptionWatchdog);
}

void PillController::dismissCancel()
{
    if (state_ != PillState::cancel) {
        return;
    }
    cancelPendingTasks();
    engine_.discardDictation();
    setState(PillState::micro);
}

void PillController::abort()
{
    if (state_ == PillState::rec || state_ == PillState::lock) {
        cancelPendingTasks();
        assignLocked(false);
        audio_->stop();
        engine_.cancelDictation();
        engine_.discardDictation();
    } else if (state_ == PillState::cancel) {
        engine_.discardDictation();
    }
    reset();
}

bool PillController::polishSelectedText()
{
    if (dictationBlocked() || isProcessing() || !engine_.hasTextSelection()) {
        return false;
    }
    if (state_ == PillState::cancel) {
        engine_.discardDictation();
    }
    clearNotice();
    cancelPendingTasks();
    return engine_.polishSelection();
}

void PillController::polishFromPill()
{
    if (dictationBlocked()) {
        refuseWhileSetupBlocks();
        return;
    }
    if (state_ != PillState::micro && state_ != PillState::prompt) {
        return;
    }
    if (engine_.hasTextSelection()) {
        polishSelectedText();
        return;
    }
    cancelPendingTasks();
    setState(PillState::micro);
    showNotice("Highlight text first", NoticeSeverity::info);
}

void PillController::hoverEntered()
{
    if (state_ == PillState::prompt) {
        cancelPendingTasks();
        engine_.preWarmMic();
        return;
    }
    if (state_ != PillState::micro || copyOfferText_) {
        return;
    }
    if (notice_) {
        clearNotice();
    }
    if (restHidden_) {
        return;
    }
    cancelPendingTasks();
    setState(PillState::prompt);
    if (!engine_.hasTextSelection()) {
        engine_.preWarmMic();
    }
}

void PillController::hoverExited()
{
    if (state_ != PillState::prompt) {
        return;
    }
    cancelPendingTasks();
    schedule(hoverExitDelay, [](PillController& self) {
        if (self.state_ == PillState::prompt) {
            self.setState(PillState::micro);
        }
    });
}

void PillController::applyStage(const DictationStage& stage)
{
    if (stage.isMessage()) {
        if (state_ == PillState::cancel) {
            return;
        }
        if (stage.kind == StageKind::copyOffer) {
            showCopyOffer(stage.text, stage.heading, stage.savedInHistory);
        } else {
            showNotice(
                stage.text, stage.kind == StageKind::info ? NoticeSeverity::info : NoticeSeverity::failure);
        }
        return;
    }
    bool recording = state_ == PillState::rec || state_ == PillState::lock;
    if ((stage.kind == StageKind::recordingWarmup || stage.kind == StageKind::recordingReady) && !recording) {
        return;
    }
    if (stage.kind == StageKind::failed && state_ == PillState::cancel) {
        return;
    }
    cancelPendingTasks();
    clearNotice();
    applyProgress(stage.kind);
}

void PillController::applyProgress(DictationStage::Kind kind)
{
    switch (kind) {
    case StageKind::recordingWarmup:
        assignRecordingModelWarming(true);
        break;
    case StageKind::recordingReady:
        assignRecordingModelWarming(false);
        break;
    case StageKind::transcribing:
        assignPolishingSelection(false);
        assignWarming(false);
        assignRecordingModelWarming(false);
        if (state_ != PillState::stt) {
            setState(PillState::stt);
        }
        armWatchdog(transcriptionWatchdog);
        break;
    case StageKind::warming:
        assignWarming(true);
        assignRecordingModelWarming(false);
        setState(PillState::polish);
        armWatchdog(polishWatchdog);
        break;
    case StageKind::polishing:
        assignPolishingSelection(false);
        assignWarming(false);
        setState(PillState::polish);
        armWatchdog(polishWatchdog);
        break;
    case StageKind::polishingSelection:
        assignPolishingSelection(true);
        assignWarming(false);
        setState(PillState::polish);
        armWatchdog(polishWatchdog);
        break;
    case StageKind::done:
        assignPolishingSelection(false);
        cues_.play(SoundCues::recordStop);
        assignWarming(false);
        assignLocked(false);
        audio_->stop();
        successLanding_ = true;
        setState(PillState::micro);
        break;
    case StageKind::failed:
        assignPolishingSelection(false);
        assignWarming(false);
        assignLocked(false);
        audio_->stop();
        setState(PillState::micro);
        break;
    case StageKind::notice:
    case StageKind::info:
    case StageKind::copyOffer:
        break;
    }
}

void PillController::acceptCopyOffer()
{
    if (!copyOfferText_) {
        return;
    }
    if (!pasteboard_.setPlainText(*copyOfferText_)) {
        return;
    }
    clearCopyOffer();
    showNotice(copiedNotice, NoticeSeverity::info);
}

void PillController::clearCopyOffer()
{
    ++copyOfferEpoch_;
    if (copyOfferTask_) {
        copyOfferTask_->cancel();
        copyOfferTask_.reset();
    }
    assignCopyOfferStartedAt(std::nullopt);
    assignCopyOfferText(std::nullopt);
}

double PillController::copyOfferRemaining(Clock::TimePoint now) const
{
    if (!copyOfferStartedAt_) {
        return 0;
    }
    double lifetime = pillSeconds(copyOfferLifetime);
    double elapsed = pillSeconds(now - *copyOfferStartedAt_);
    return std::min(std::max(lifetime - elapsed, 0.0), lifetime);
}

void PillController::demoRecordingStarted()
{
    cancelPendingTasks();
    clearNotice();
    assignLocked(false);
    setState(PillState::rec);
    audio_->start();
}

void PillController::demoRecordingFinished()
{
    if (state_ != PillState::rec && state_ != PillState::lock) {
        return;
    }
    cancelPendingTasks();
    assignLocked(false);
    audio_->stop();
    setState(PillState::stt);
    armWatchdog(transcriptionWatchdog);
}

void PillController::installRecoveryPreview(std::function<void()> showWindow)
{
    if (!build_.TSFastBuild || settings_.boolean(previewRecoveryKey) != true) {
        return;
    }
    // Shown once only.
    settings_.remove(previewRecoveryKey);
    previewTask_ = delayed(recoveryPreviewDelay, [showWindow = std::move(showWindow)](PillController& self) {
        if (showWindow) {
            showWindow();
        }
        self.applyStage(
            DictationStage::copyOffer("This is a preview of your recovered text.", defaultCopyOfferHeading));
    });
}

void PillController::setState(PillState next)
{
    PillState old = state_;
    bool processing = next == PillState::stt || next == PillState::polish;
    if (!processing) {
        assignProcessingStartedLocked(false);
    } else if (old == PillState::rec) {
        assignProcessingStartedLocked(false);
    } else if (old == PillState::lock) {
        assignProcessingStartedLocked(true);
    }
    if (next == PillState::micro) {
        assignRecordingModelWarming(false);
    }
    bool arriving = old == PillState::micro && next != PillState::micro;
    bool landingDue = next == PillState::micro && (successLanding_ || old == PillState::paste);
    successLanding_ = false;
    assignState(next);
    assignArrive(arriving);
    assignLanding(false);
    if (arriving) {
        schedule(arriveDuration, [](PillController& self) { self.assignArrive(false); });
    }
    if (landingDue) {
        QPointer<PillController> self(this);
        mainExecutor().execute([self] {
            if (self && self->state_ == PillState::micro) {
                self->raiseLanding();
            }
        });
    }
    if (onStateChange_) {
        onStateChange_(next);
    }
}

void PillController::raiseLanding()
{
    assignLanding(true);
    schedule(landingDuration, [](PillController& self) { self.assignLanding(false); });
}

void PillController::showNotice(const std::string& text, NoticeSeverity severity)
{
    ++noticeEpoch_;
    if (noticeTask_) {
        noticeTask_->cancel();
    }
    assignNotice(text);
    assignNoticeSeverity(severity);
    announce(text);
    noticeTask_ = delayed(noticeLifetime, [epoch = noticeEpoch_](PillController& self) {
        if (self.noticeEpoch_ == epoch) {
            self.assignNotice(std::nullopt);
        }
    });
}

void PillController::clearNotice()
{
    ++noticeEpoch_;
    if (noticeTask_) {
        noticeTask_->cancel();
        noticeTask_.reset();
    }
    assignNotice(std::nullopt);
    assignNoticeSeverity(NoticeSeverity::failure);
    clearCopyOffer();
}

void PillController::showCopyOffer(const std::string& text, const std::string& heading, bool savedInHistory)
{
    clearNotice();
    ++copyOfferEpoch_;
    if (copyOfferTask_) {
        copyOfferTask_->cancel();
    }
    copyOfferID_ = QUuid::createUuid();
    assignCopyOfferTextHeight(PillMetrics::measureCopyOfferText(QString::fromStdString(text)));
    assignCopyOfferText(text);
    copyOfferSavedInHistory_ = savedInHistory;
    assignCopyOfferHeading(heading);
    assignCopyOfferStartedAt(clock_.now());
    cues_.play(SoundCues::insertRecovery);
    announce(heading + ". Copy your transcript, or find it in History. This popup closes in 5.5 seconds.");
    copyOfferTask_
        = delayed(copyOfferLifetime, [epoch = copyOfferEpoch_, id = copyOfferID_](PillController& self) {
              if (self.copyOfferEpoch_ == epoch && self.copyOfferID_ == id) {
                  self.clearCopyOffer();
              }
          });
}

void PillController::armWatchdog(std::chrono::milliseconds after)
{
    schedule(after, [](PillController& self) { self.watchdogFired(); });
}

void PillController::watchdogFired()
{
    if (state_ != PillState::stt && state_ != PillState::polish) {
        return;
    }
    assignWarming(false);
    audio_->stop();
    setState(PillState::micro);
    showNotice(tooLongNotice, NoticeSeverity::failure);
}

void PillController::schedule(Clock::Duration after, Action action)
{
    tasks_.push_back(delayed(after, [epoch = tasksEpoch_, action = std::move(action)](PillController& self) {
        if (self.tasksEpoch_ == epoch) {
            action(self);
        }
    }));
}

void PillController::cancelPendingTasks()
{
    ++tasksEpoch_;
    for (auto& task : tasks_) {
        task.cancel();
    }
    tasks_.clear();
}

Task<void> PillController::delayed(Clock::Duration after, Action action)
{
    QPointer<PillController> self(this);
    return spawn(mainExecutor(), [self, after, action = std::move(action), &clock = clock_]() -> Async<void> {
        co_await clock.sleepFor(after);
        if (self) {
            action(*self);
        }
    });
}

void PillController::reset()
{
    assignPolishingSelection(false);
    cancelPendingTasks();
    clearNotice();
    assignLocked(false);
    assignArrive(false);
    assignLanding(false);
    successLanding_ = false;
    audio_->stop();
    assignState(PillState::micro);
}

void PillController::refuseWhileSetupBlocks()
{
    cancelPendingTasks();
    if (state_ == PillState::prompt) {
        setState(PillState::micro);
    }
    showNotice(setupNotice, NoticeSeverity::failure);
}

void PillController::announce(const std::string& text)
{
    if (!text.empty()) {
        announcer_.announce(text);
    }
}

bool PillController::dictationBlocked() const
{
    return onboarding_.dictationBlocked();
}

bool PillController::isProcessing() const
{
    return state_ == PillState::stt || state_ == PillState::polish || state_ == PillState::paste;
}

void PillController::assignState(PillState value)
{
    state_ = value;
    Q_EMIT stateChanged();
}

void PillController::assignArrive(bool value)
{
    arrive_ = value;
    Q_EMIT arriveChanged();
}

void PillController::assignLanding(bool value)
{
    landing_ = value;
    Q_EMIT landingChanged();
}

void PillController::assignLocked(bool value)
{
    locked_ = value;
    Q_EMIT lockedChanged();
}

void PillController::assignProcessingStartedLocked(bool value)
{
    processingStartedLocked_ = value;
    Q_EMIT processingStartedLockedChanged();
}

void PillController::assignWarming(bool value)
{
    warming_ = value;
    Q_EMIT warmingChanged();
}

void PillController::assignRecordingModelWarming(bool value)
{
    recordingModelWarming_ = value;
    Q_EMIT recordingModelWarmingChanged();
}

void PillController::assignPolishingSelection(bool value)
{
    polishingSelection_ = value;
    Q_EMIT polishingSelectionChanged();
}

void PillController::assignNotice(std::optional<std::string> value)
{
    notice_ = std::move(value);
    Q_EMIT noticeChanged();
}

void PillController::assignNoticeSeverity(NoticeSeverity value)
{
    noticeSeverity_ = value;
    Q_EMIT noticeSeverityChanged();
}

void PillController::assignCopyOfferText(std::optional<std::string> value)
{
    copyOfferText_ = std::move(value);
    Q_EMIT copyOfferTextChanged();
}

void PillController::assignCopyOfferHeading(std::string value)
{
    copyOfferHeading_ = std::move(value);
    Q_EMIT copyOfferHeadingChanged();
}

void PillController::assignCopyOfferStartedAt(std::optional<Clock::TimePoint> value)
{
    copyOfferStartedAt_ = value;
    Q_EMIT copyOfferStartedAtChanged();
}

void PillController::assignCopyOfferTextHeight(double value)
{
    copyOfferTextHeight_ = value;
    Q_EMIT copyOfferTextHeightChanged();
}

} // namespace tessary
