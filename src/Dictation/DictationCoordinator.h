#pragma once

#include "App/AppState.h"
#include "Audio/AudioLevelMeter.h"
#include "Audio/RecorderTerminationReason.h"
#include "Data/RecordingStore.h"
#include "Data/ReplacementStore.h"
#include "Data/VocabStore.h"
#include "Delivery/SpeechModelStatus.h"
#include "Dictation/DictationPolish.h"
#include "Dictation/DictationStage.h"
#include "Dictation/MicrophoneAccess.h"
#include "Dictation/PipelineParams.h"
#include "Dictation/SoundCuePlayer.h"
#include "Dictation/SpeechWarmUp.h"
#include "Dictation/TakeDelivery.h"
#include "Dictation/TakeRecorder.h"
#include "Dictation/TakeTargets.h"
#include "Dictation/TakeTranscriber.h"
#include "Foundation/Clock.h"
#include "Foundation/Logger.h"
#include "Foundation/SerialTaskQueue.h"
#include "Foundation/Task.h"
#include "Insertion/AppContext.h"
#include "Insertion/SelectedText.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

// Runs one dictation take at a time, from the start of the recording to the text delivered into the target
// application, and one selection polish at a time. Owns the flags and counters that say whether a take is
// being captured or processed, reports progress to the pill through `onStage`, and drops every late result of
// a capture or a run that has been superseded: a capture carries its generation, a processing run its number,
// and only the current ones act. Lives on the main thread; every task it starts runs there, holds it weakly
// and re-checks after each wait.
class DictationCoordinator final : public QObject {
public:
    // The services a take uses; each must outlive the coordinator and the tasks it started.
    struct Services {
        TakeRecorder& recorder;
        AudioLevelMeter& levelMeter;
        TakeTranscriber& transcriber;
        SpeechWarmUp& speechWarmUp;
        SpeechModelStatus& speechModelStatus;
        TakeTargets& targets;
        TakeDelivery& delivery;
        DictationPolish& polish;
        MicrophoneAccess& microphone;
        SoundCuePlayer& cues;
        VocabStore& vocabulary;
        ReplacementStore& replacements;
        RecordingStore& recordings;
        Clock& clock;
    };

    // The raw transcript of the active run, kept so that History gets it if the run is abandoned.
    struct WedgeSalvage {
        int runID = 0;
        std::string raw;
        double durationSec = 0;
        bool operator==(const WedgeSalvage&) const = default;
    };

    // Why a take that produced no samples was empty; both end the take silently.
    enum class EmptyTakeKind {
        // The key was released before the microphone was open.
        tooShort,
        // The microphone was open but the recorder returned no samples.
        noAudio,
    };

    using StageCallback = std::function<void(const DictationStage&)>;

    // How long a processing run may own the coordinator before its watchdog abandons it.
    static constexpr std::chrono::seconds watchdogCeiling { 180 };
    // The trailing note of a take that reached the recorder's length limit.
    static constexpr const char* maxLengthNote = "hit the 10-minute limit";

    // How far a take start pushes the scheduled background warm-up of the other prompt modes.
    static constexpr std::chrono::seconds backgroundModesDelay { 30 };

    explicit DictationCoordinator(Services services, QObject* parent = nullptr);
    ~DictationCoordinator() override;

    // The target of no application: process −1, "unknown", "Unknown", nothing captured.
    static AppContext unknownContext();

    // Progress to the pill, called synchronously on the main thread; stages are dropped while it is empty.
    StageCallback onStage;

    // Keeps the state weakly. The first call starts the one observer of the recorder's own take endings.
    void bind(AppState& state);

    // Begins a take when the dictation key goes down, unless a take is being processed or captured, or the
    // focused field is a password field.
    void start();

    // Ends the capture when the dictation key is released and processes what it recorded.
    void finish();

    // Cancels the running processing run, else the capture (whose samples are held for undo); a run whose
    // text already reached the target is left to finish.
    void cancel();
    // Undo of a cancelled capture: processes the held samples as a finished take.
    void consumeHeld();
    // Forgets the held capture, also one whose samples are still on their way from the recorder.
    void discardCancelled();

    // Starts polishing the text selected in the application in front, unless a take is being captured or
    // processed or no selection can be found (false: the key press may go on). True also while a selection
    // polish already runs; nothing new starts then.
    bool polishSelection();
    // Whether the context shows a selection to polish: a safe focused field with selected text or a
    // non-empty selected range, else a target whose text can only be copied.
    bool hasTextSelection(const AppContext& context);
    // Identity of the current selection polish; a new one drops the running polish's results.
    const QUuid& selectionRunID() const { return selectionRunID_; }
    bool isPolishingSelection() const { return selectionTask_.has_value(); }

    // The application quits: abandons everything and saves a transcript already in hand to History.
    void flushForTermination();
    // All data is erased: abandons everything and discards the audio; nothing is written.
    void discardForPrivacyErase();

    // The note after a take: the short failure text joined with the trailing note, or the trailing note
    // alone.
    static std::optional<DictationStage> terminalNoticeStage(
        const std::optional<std::string>& failure, const std::optional<std::string>& trailing);

    // The category, style and cleanup level of a take aimed at the context's application.
    PipelineParams resolvePipelineParams(const AppContext& context) const;

    // Announces a failure: the toast (while the state exists), `failed`, then the short text as a notice.
    void fail(const std::optional<std::string>& toast, const std::optional<std::string>& pill);
    // Opens a processing run that owns the coordinator, arms its watchdog and returns its number.
    int openProcessingRun();
    // Keeps the raw transcript of the run while it still owns the coordinator.
    void keepWedgeSalvage(int runID, std::string raw, double durationSec);
    // Ends the run when it owns the coordinator; any other number changes nothing.
    void finishProcessingRun(int runID);
    // Ends the run and announces the failure only when the run still owned the coordinator.
    void finishRunAnnouncing(
        int runID, const std::optional<std::string>& toast, const std::optional<std::string>& pill);

    // Every recorder start, stop and cancel runs through this queue, one after another.
    SerialTaskQueue& recorderOps() { return recorderOps_; }

    bool isCapturing() const { return isCapturing_; }
    int captureGeneration() const { return captureGeneration_; }
    bool isProcessing() const { return isProcessing_; }
    int nextProcessingRunID() const { return nextProcessingRunID_; }
    std::optional<int> activeProcessingRunID() const { return activeProcessingRunID_; }
    const AppContext& targetContext() const { return targetContext_; }
    std::optional<Clock::TimePoint> captureStartedAt() const { return captureStartedAt_; }
    const std::optional<WedgeSalvage>& wedgeSalvage() const { return wedgeSalvage_; }

    // The cancel-undo buffer.
    bool awaitingHeld() const { return awaitingHeld_; }
    bool pendingUndo() const { return pendingUndo_; }
    // Undo asked for while the cancelled capture's samples are still being collected.
    void setPendingUndo(bool pending) { pendingUndo_ = pending && awaitingHeld_; }
    const std::vector<float>& heldSamples() const { return heldSamples_; }
    const AppContext& heldContext() const { return heldContext_; }
    bool heldHitMaxLength() const { return heldHitMaxLength_; }

private:
    void emitStage(const DictationStage& stage);
    // The state exists with polishing on, and the active tier is deployed.
    bool polishRunsForTakes() const;
    void reloadPolishManifest();
    void announceWarmUp();
    void startWarmUps(int generation, const AppContext& context);
    Task<bool> startPolishWarmUp(const AppContext& context);
    void startMicrophone(int generation);
    void requestMicrophone(int generation);
    void microphoneAnswered(int generation, bool granted);
    void enqueueRecorderStart(int generation);
    void recorderStartFailed(const std::string& description);
    void handleRecorderTermination(RecorderTerminationReason reason);
    void enqueueTerminationStop(int runID, AppContext context, std::string trailingNote);

    void armProcessingWatchdog(int runID);
    void handleWedgedProcessingRun(int runID);
    void abandonActiveRun();
    void cancelProcessing();
    void cancelCapture();
    void storeHeld(int generation, std::vector<float> samples, AppContext context, bool hitMaxLength);

    // Runs the pipeline of a take as the run's task; the run ends when the pipeline returns.
    void launchProcessing(std::vector<float> samples, AppContext context, int runID,
        std::optional<std::string> trailingNotice, EmptyTakeKind emptyKind, Clock::TimePoint startedAt);
    Async<void> process(std::vector<float> samples, AppContext context, int runID,
        std::optional<std::string> trailingNotice, EmptyTakeKind emptyKind, Clock::TimePoint startedAt);
    bool ownsRun(int runID) const { return activeProcessingRunID_ == runID; }
    void appendHistory(std::optional<std::string> storageID, const std::string& polished,
        const std::string& raw, bool modelRan, double durationSec, bool insertionSucceeded,
        const std::string& polishPath);
    Async<void> runSelectionPolish(QUuid runID, std::optional<SelectedText> kept, AppContext context);
    // Whether the selection read as `raw` is still the one in front; a copied one is copied again.
    Async<bool> selectionStillInPlace(const std::string& raw, bool wasKept, const AppContext& context);
    Async<void> pasteSelection(QUuid runID, std::string raw, std::string final, AppContext context);
    void logSelectionOutcome(bool stillCurrent, bool pastePosted, bool opaqueWindow);
    void addSelectionHistory(const std::string& raw, const std::string& final);
    void endSelectionRun(const QUuid& runID);
    // Renews the selection identity and cancels the running selection polish, if any.
    void dropSelectionRun();
    void cancelSelectionPolish();
    void configureDeferredDeliveryFeedback(int captureGeneration, int runID, QUuid selectionRunID);
    long long millisecondsSince(Clock::TimePoint since) const;

    Services services_;
    QPointer<AppState> state_;
    AppContext targetContext_ = unknownContext();
    bool isCapturing_ = false;
    int captureGeneration_ = 0;
    bool isProcessing_ = false;
    int nextProcessingRunID_ = 0;
    std::optional<int> activeProcessingRunID_;
    std::optional<Task<void>> processingTask_;
    std::optional<Task<void>> processingWatchdog_;
    std::optional<WedgeSalvage> wedgeSalvage_;
    std::optional<Clock::TimePoint> captureStartedAt_;
    // The run whose text reached the target (`done` was sent).
    std::optional<int> deliveredRunID_;
    // The pill said once that polishing was asked for and its model is missing; later takes stay quiet.
    bool polishMissingNoted_ = false;
    std::vector<float> heldSamples_;
    AppContext heldContext_ = unknownContext();
    bool heldHitMaxLength_ = false;
    int heldGeneration_ = 0;
    bool awaitingHeld_ = false;
    bool pendingUndo_ = false;
    QUuid selectionRunID_ = QUuid::createUuid();
    std::optional<Task<void>> selectionTask_;
    SerialTaskQueue recorderOps_;
    std::optional<Task<void>> recorderTerminationObserver_;
    Logger plog_ { "wordmere", "dictation" };
};

} // namespace tessary
