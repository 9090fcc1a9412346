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

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <string>

namespace tessary {

// Runs one dictation take at a time, from the start of the recording to the text delivered into the target
// application. Owns the flags and counters that say whether a take is being captured or processed, reports
// progress to the pill through `onStage`, and drops every late result of a capture or a run that has been
// superseded: a capture carries its generation, a processing run its number, and only the current ones act.
// Lives on the main thread; every task it starts runs there, holds it weakly and re-checks after each wait.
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

    using StageCallback = std::function<void(const DictationStage&)>;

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

    // The category, style and cleanup level of a take aimed at the context's application.
    PipelineParams resolvePipelineParams(const AppContext& context) const;

    // Announces a failure: the toast (while the state exists), `failed`, then the short text as a notice.
    void fail(const std::optional<std::string>& toast, const std::optional<std::string>& pill);
    // Opens a processing run that owns the coordinator and returns its number.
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
    SerialTaskQueue recorderOps_;
    std::optional<Task<void>> recorderTerminationObserver_;
    Logger plog_ { "wordmere", "dictation" };
};

} // namespace tessary
