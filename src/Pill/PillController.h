#pragma once

#include "App/EngineActions.h"
#include "App/PillState.h"
#include "Dictation/DictationStage.h"
#include "Foundation/BuildInfo.h"
#include "Foundation/Clock.h"
#include "Foundation/Logger.h"
#include "Foundation/Task.h"

#include <QObject>
#include <QUuid>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

class Announcer;
class AudioLevelProvider;
class GeneralPasteboard;
class OnboardingStatus;
class SettingsStore;
class SoundCues;

// Decides what the floating pill shows: its mode, the flags its views animate on, a short notice and the
// offer to copy a text that could not be inserted. Turns the user's commands (dictation keys, the pill's
// controls, hovering) into calls on the command table, follows the dictation coordinator's stages, and
// owns the pill's timers, all sleeping on the clock. Main thread only; one instance for the process.
// Every published field has its change signal, emitted on every assignment.
class PillController final : public QObject {
    Q_OBJECT

public:
    enum class NoticeSeverity { failure, info };

    static constexpr std::chrono::milliseconds arriveDuration { 300 };
    static constexpr std::chrono::milliseconds landingDuration { 500 };
    static constexpr std::chrono::milliseconds hoverExitDelay { 200 };
    static constexpr std::chrono::milliseconds noticeLifetime { 2600 };
    static constexpr std::chrono::milliseconds copyOfferLifetime { 5500 };
    static constexpr std::chrono::milliseconds cancelBarLifetime { 3000 };
    static constexpr std::chrono::milliseconds transcriptionWatchdog { 60000 };
    static constexpr std::chrono::milliseconds polishWatchdog { 180000 };
    static constexpr std::chrono::milliseconds recoveryPreviewDelay { 1500 };

    static constexpr const char* defaultCopyOfferHeading = "No paste area selected";
    static constexpr const char* previewRecoveryKey = "wm.previewShowRecoveryOnce";

    // What the controller works with; everything referenced must outlive it.
    struct Services {
        Clock& clock;
        SoundCues& cues;
        GeneralPasteboard& pasteboard;
        Announcer& announcer;
        OnboardingStatus& onboarding;
        SettingsStore& settings;
        BuildInfo build;
    };

    // `audio` is the level source started while recording; without one the controller simulates speech.
    explicit PillController(
        Services services, AudioLevelProvider* audio = nullptr, QObject* parent = nullptr);
    ~PillController() override;

    PillState state() const { return state_; }
    bool arrive() const { return arrive_; }
    bool landing() const { return landing_; }
    bool locked() const { return locked_; }
    bool processingStartedLocked() const { return processingStartedLocked_; }
    bool warming() const { return warming_; }
    bool recordingModelWarming() const { return recordingModelWarming_; }
    bool polishingSelection() const { return polishingSelection_; }
    bool restHidden() const { return restHidden_; }
    const std::optional<std::string>& notice() const { return notice_; }
    NoticeSeverity noticeSeverity() const { return noticeSeverity_; }
    const std::optional<std::string>& copyOfferText() const { return copyOfferText_; }
    const std::string& copyOfferHeading() const { return copyOfferHeading_; }
    // Whether the offered text was also added to History; set with the heading.
    bool copyOfferSavedInHistory() const { return copyOfferSavedInHistory_; }
    QUuid copyOfferID() const { return copyOfferID_; }
    std::optional<Clock::TimePoint> copyOfferStartedAt() const { return copyOfferStartedAt_; }
    double copyOfferTextHeight() const { return copyOfferTextHeight_; }

    AudioLevelProvider& audio() const { return *audio_; }
    const EngineActions& engine() const { return engine_; }
    void setEngine(EngineActions engine) { engine_ = std::move(engine); }
    // Called with the new mode at the end of every mode change (not by abort()).
    void setOnStateChange(std::function<void(PillState)> onStateChange)
    {
        onStateChange_ = std::move(onStateChange);
    }
    // Hides the idle dot at rest; mirrors the pill-rest-hidden setting.
    void setRestHidden(bool hidden);

    // Begins a take: push-to-talk, or hands-free when `locked`.
    void startRecording(bool locked);
    // Latches a push-to-talk take hands-free.
    void lockNow();
    // Ends recording and starts processing.
    void finishRecording();
    // Dismisses an offer, or cancels a take (held for undo) or its processing.
    void cancelRecording(bool announceProcessingCancellation);
    // The cancel bar's undo and dismiss.
    void undoCancel();
    void dismissCancel();
    // Drops everything and returns to rest without a mode-change call; processing goes on unseen.
    void abort();
    // Starts polishing the selected text; false when it cannot start.
    bool polishSelectedText();
    // The same from the pill's prompt, with feedback on the pill.
    void polishFromPill();
    void hoverEntered();
    void hoverExited();
    // Follows one stage of the dictation coordinator.
    void applyStage(const DictationStage& stage);
    // Copies the offered text to the clipboard.
    void acceptCopyOffer();
    void clearCopyOffer();
    // Seconds the offer has left at `now`, 0…5.5.
    double copyOfferRemaining(Clock::TimePoint now) const;
    // The setup flow's demonstrations: recording and its end, without any command.
    void demoRecordingStarted();
    void demoRecordingFinished();

    // Once the pill window is up: in a review build asked for it once, shows a copy offer 1.5 s later after
    // `showWindow` (the window's show sequence).
    void installRecoveryPreview(std::function<void()> showWindow);

Q_SIGNALS:
    void stateChanged();
    void arriveChanged();
    void landingChanged();
    void lockedChanged();
    void processingStartedLockedChanged();
    void warmingChanged();
    void recordingModelWarmingChanged();
    void polishingSelectionChanged();
    void restHiddenChanged();
    void noticeChanged();
    void noticeSeverityChanged();
    void copyOfferTextChanged();
    void copyOfferHeadingChanged();
    void copyOfferStartedAtChanged();
    void copyOfferTextHeightChanged();

private:
    friend struct PillControllerProbe;
    using Action = std::function<void(PillController&)>;

    void setState(PillState next);
    void showNotice(const std::string& text, NoticeSeverity severity);
    void clearNotice();
    void showCopyOffer(const std::string& text, const std::string& heading, bool savedInHistory);
    void armWatchdog(std::chrono::milliseconds after);
    void watchdogFired();
    void applyProgress(DictationStage::Kind kind);
    // A pending action, cancelled with the others by cancelPendingTasks().
    void schedule(Clock::Duration after, Action action);
    void cancelPendingTasks();
    Task<void> delayed(Clock::Duration after, Action action);
    void raiseLanding();
    void reset();
    void refuseWhileSetupBlocks();
    void announce(const std::string& text);
    bool dictationBlocked() const;
    bool isProcessing() const;

    void assignState(PillState value);
    void assignArrive(bool value);
    void assignLanding(bool value);
    void assignLocked(bool value);
    void assignProcessingStartedLocked(bool value);
    void assignWarming(bool value);
    void assignRecordingModelWarming(bool value);
    void assignPolishingSelection(bool value);
    void assignNotice(std::optional<std::string> value);
    void assignNoticeSeverity(NoticeSeverity value);
    void assignCopyOfferText(std::optional<std::string> value);
    void assignCopyOfferHeading(std::string value);
    void assignCopyOfferStartedAt(std::optional<Clock::TimePoint> value);
    void assignCopyOfferTextHeight(double value);

    Clock& clock_;
    SoundCues& cues_;
    GeneralPasteboard& pasteboard_;
    Announcer& announcer_;
    OnboardingStatus& onboarding_;
    SettingsStore& settings_;
    BuildInfo build_;
    Logger log_ { "wordmere", "dictation" };

    PillState state_ = PillState::micro;
    bool arrive_ = false;
    bool landing_ = false;
    bool locked_ = false;
    bool processingStartedLocked_ = false;
    bool warming_ = false;
    bool recordingModelWarming_ = false;
    bool polishingSelection_ = false;
    bool restHidden_ = false;
    std::optional<std::string> notice_;
    NoticeSeverity noticeSeverity_ = NoticeSeverity::failure;
    std::optional<std::string> copyOfferText_;
    std::string copyOfferHeading_ = defaultCopyOfferHeading;
    bool copyOfferSavedInHistory_ = true;
    QUuid copyOfferID_ = QUuid::createUuid();
    std::optional<Clock::TimePoint> copyOfferStartedAt_;
    double copyOfferTextHeight_;
    std::optional<Task<void>> copyOfferTask_;
    bool successLanding_ = false;
    std::unique_ptr<AudioLevelProvider> ownAudio_;
    AudioLevelProvider* audio_;
    EngineActions engine_;
    std::function<void(PillState)> onStateChange_;
    std::vector<Task<void>> tasks_;
    std::optional<Task<void>> noticeTask_;
    std::optional<Task<void>> previewTask_;
    // Raised by every cancelling, so an action whose sleep ended just before never runs.
    std::uint64_t tasksEpoch_ = 0;
    std::uint64_t noticeEpoch_ = 0;
    std::uint64_t copyOfferEpoch_ = 0;
};

} // namespace tessary
