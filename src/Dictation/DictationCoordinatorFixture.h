#pragma once

// The dictation coordinator over scripted services, shared by its test files.

#include "App/AppState.h"
#include "App/FakeGeneralPasteboard.h"
#include "Audio/RecorderError.h"
#include "Data/DictationEntry.h"
#include "Data/DictationRecord.h"
#include "Data/SessionStore.h"
#include "Data/StoreEnvironment.h"
#include "Dictation/DictationCoordinator.h"
#include "Dictation/FakeDictationPolish.h"
#include "Dictation/FakeMicrophoneAccess.h"
#include "Dictation/FakeSoundCuePlayer.h"
#include "Dictation/FakeSpeechWarmUp.h"
#include "Dictation/FakeTakeDelivery.h"
#include "Dictation/FakeTakeRecorder.h"
#include "Dictation/FakeTakeTargets.h"
#include "Dictation/FakeTakeTranscriber.h"
#include "Foundation/Logger.h"
#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "support/MainLoop.h"
#include "support/TestStoreFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tessary {

inline void PrintTo(const DictationStage& stage, std::ostream* out)
{
    *out << "stage(" << static_cast<int>(stage.kind) << ", \"" << stage.text << "\")";
}

namespace dictationtest {

using platform::MicrophoneAuthorization;
using Stage = DictationStage;
using Stages = std::vector<DictationStage>;

inline constexpr const char* privacyToast
    = "Allow Tessary to use the microphone in your desktop\u2019s privacy settings";
inline constexpr const char* noMicrophoneToast
    = "No microphone found \u2014 choose one in your desktop\u2019s sound settings";
inline constexpr const char* notDeployedLine
    = "pipeline: active tier not deployed \u2014 take runs raw (polish skipped)";

inline AppContext appNamed(std::string bundleID, std::string title = {})
{
    AppContext context;
    context.processID = 700;
    context.bundleID = std::move(bundleID);
    context.appName = context.bundleID;
    context.windowTitle = std::move(title);
    return context;
}

inline AppContext fieldOf(TargetSafety safety)
{
    auto context = appNamed("org.gnome.TextEditor");
    FocusSnapshot snapshot { platform::AccessibilityElement("field") };
    snapshot.capturedSafety = safety;
    snapshot.processID = context.processID;
    context.focusSnapshot = snapshot;
    return context;
}

// A coordinator over scripted services, a real application state over an in-memory settings store, a
// manual clock and an in-memory log. The speech model is ready and the polish tier deployed and resident
// unless a test says otherwise.
class DictationCoordinatorTest : public ::testing::Test {
protected:
    DictationCoordinatorTest()
    {
        speechStatus.setPhase(SpeechModelStatus::Phase::ready());
        renewCoordinator();
    }

    void TearDown() override
    {
        coordinator.reset();
        levelMeter.stop();
        microphone.finishRequests();
        recorder.terminationStream.finish();
        for (auto* gate :
            { &recorder.stopGate, &speechWarmUp.gate, &transcriber.gate, &polish.gate, &delivery.gate }) {
            if (*gate) {
                (*gate)->finish();
            }
        }
        testing::drainMainLoop();
        state.reset();
        testing::drainMainLoop();
    }

    std::unique_ptr<DictationCoordinator> makeCoordinator()
    {
        auto made = std::make_unique<DictationCoordinator>(
            DictationCoordinator::Services { recorder, levelMeter, transcriber, speechWarmUp, speechStatus,
                targets, delivery, polish, microphone, cues, vocabulary, replacements, recordings, clock });
        made->onStage = [this](const DictationStage& stage) { stages.push_back(stage); };
        return made;
    }

    // A fresh coordinator after the previous one and its tasks are gone.
    void renewCoordinator(bool bound = true)
    {
        coordinator.reset();
        testing::drainMainLoop();
        coordinator = makeCoordinator();
        if (bound) {
            coordinator->bind(*state);
        }
        stages.clear();
        logs->clear();
    }

    // A new bound coordinator for the next case of a table: no history, toast, cue or recorded call left.
    void freshCase()
    {
        renewCoordinator();
        state->sessions().clearAll();
        state->setToast(std::nullopt);
        cues.played.clear();
        recorder.calls.clear();
        transcriber.sampleCounts.clear();
        polish.processRequests.clear();
        delivery.inserts.clear();
    }

    void startAndSettle()
    {
        coordinator->start();
        testing::drainMainLoop();
    }

    std::optional<std::string> toast() const { return state->toast(); }

    // A capture of this many samples, recognised as the transcript, is released and processed as far as
    // the scripted services let it go; the stages and cues start after the capture began.
    void dictate(std::string transcript, std::size_t sampleCount = 32000)
    {
        recorder.samples.assign(sampleCount, 0.25f);
        transcriber.transcript = std::move(transcript);
        startAndSettle();
        stages.clear();
        cues.played.clear();
        // The key is held for a second, well past the microphone's start.
        clock.advance(std::chrono::seconds(1));
        coordinator->finish();
        testing::drainMainLoop();
    }

    const SessionStore::Entries& history() const { return state->sessions().entries(); }

    // The ledger lines the recordings store wrote, once its queue has run.
    std::vector<DictationRecord> ledger()
    {
        testing::runOnMain([this]() -> Async<void> { co_await recordings.prepareForTermination(); });
        std::vector<DictationRecord> records;
        std::ifstream file(recordings.recordingsDirectory() / "activity.jsonl");
        for (std::string line; std::getline(file, line);) {
            if (auto record = DictationRecord::decode(line)) {
                records.push_back(*record);
            }
        }
        return records;
    }

    ManualClock clock;
    ScopedLogCapture logs;
    MemorySettingsStore settings;
    testing::TestStoreFiles storeFiles;
    FakeGeneralPasteboard pasteboard;
    std::unique_ptr<AppState> state = std::make_unique<AppState>(
        settings, clock, pasteboard, storeFiles.files(), storeFiles.dataFolder());
    StoreEnvironment environment { storeFiles.files(), clock, state->saveFailures(),
        storeFiles.dataFolder() };
    VocabStore vocabulary { environment };
    ReplacementStore replacements { environment };
    RecordingStore recordings { clock, storeFiles.dataFolder() };
    AudioLevelMeter levelMeter { clock };
    SpeechModelStatus speechStatus;
    FakeTakeRecorder recorder;
    FakeTakeTranscriber transcriber;
    FakeSpeechWarmUp speechWarmUp;
    FakeTakeTargets targets;
    FakeTakeDelivery delivery;
    FakeDictationPolish polish;
    FakeMicrophoneAccess microphone;
    FakeSoundCuePlayer cues;
    Stages stages;
    std::unique_ptr<DictationCoordinator> coordinator;
};

} // namespace dictationtest
} // namespace tessary
