#pragma once

#include "App/AppState.h"
#include "App/FakeGeneralPasteboard.h"
#include "Audio/AudioRecorder.h"
#include "Data/DictationRecord.h"
#include "Data/StoreEnvironment.h"
#include "Dictation/AccessibilityTakeTargets.h"
#include "Dictation/AudioTakeRecorder.h"
#include "Dictation/DictationCoordinator.h"
#include "Dictation/FakeDictationPolish.h"
#include "Dictation/FakeSoundCuePlayer.h"
#include "Dictation/FakeSpeechWarmUp.h"
#include "Dictation/HotkeyManager.h"
#include "Dictation/InserterTakeDelivery.h"
#include "Dictation/KeyboardLayout.h"
#include "Dictation/ParakeetTakeTranscriber.h"
#include "Dictation/PlatformMicrophoneAccess.h"
#include "Foundation/Logger.h"
#include "Foundation/MemorySettingsStore.h"
#include "Foundation/Process.h"
#include "Insertion/ClipboardPasteInserter.h"
#include "Insertion/InsertionVerifier.h"
#include "Insertion/KeystrokeInserter.h"
#include "Insertion/SelectionCopier.h"
#include "Insertion/SyntheticPasteKeyPoster.h"
#include "Insertion/TextInsertionCoordinator.h"
#include "Platform/Accessibility/AtspiAccessibilityClient.h"
#include "Platform/Audio/PulseAudioPlatform.h"
#include "Platform/Capture/AlsaMicrophoneCapture.h"
#include "Platform/Clipboard/XInputClipboardKeyWatch.h"
#include "Platform/Clipboard/XcbClipboard.h"
#include "Platform/Hotkeys/X11InputTrustProbe.h"
#include "Platform/Hotkeys/XGrabLockKeySuppressor.h"
#include "Platform/Hotkeys/XInputKeyEventSource.h"
#include "Platform/Hotkeys/XkbKeyboardLayoutSource.h"
#include "Platform/Input/XTestSyntheticKeyboard.h"
#include "Platform/Speech/UnavailableSpeechRuntime.h"
#include "Platform/Workspace/X11Workspace.h"
#include "Speech/ParakeetTranscriber.h"
#include "Speech/SpeechTestSupport.h"
#include "support/AccessibilityTestDesktop.h"
#include "support/AlsaPulseRoute.h"
#include "support/MainLoop.h"
#include "support/PulseAudioServer.h"
#include "support/TemporaryFolder.h"
#include "support/TestStoreFiles.h"
#include "support/XTestKeyPresser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace tessary::testing {

// The rate espeak-ng speaks at; the virtual microphone runs at it, so its WAV plays as it is.
constexpr int endToEndSpokenRate = 22050;
// The recogniser's acoustic model is US English, so is the voice; a pause after the words, as a speaker
// leaves before letting the key go.
constexpr const char* spokenSentence = R"(<speak>hello world this is a test<break time="700ms"/></speak>)";

// One take's whole setup on a private desktop and sound server: the speech played into the virtual
// microphone, the real recorder and recogniser worker (a small test grammar), polish off, the real
// insertion into the accessibility test application, and the hotkeys bound straight to start and finish.
class EndToEndDictation {
public:
    // Speaks the sentence into a WAV, warms the recogniser up and arms the hotkeys.
    void setUp()
    {
        speechWav = speechFolder.root() / "spoken.wav";
        const auto spoken
            = Process::run({ "espeak-ng", "-v", "en-us", "-m", "-w", speechWav.string(), spokenSentence });
        ASSERT_TRUE(spoken.exit.succeeded()) << "espeak-ng: " << spoken.errorOutput;
        writeTestGrammar();
        runOnMain([speech = speech]() -> Async<void> { co_await speech->warmUp(); });
        accessibility.requestTrust();
        ASSERT_TRUE(clipboard && keyWatch);
        KeyboardLayout::setSource(layout);

        coordinator = std::make_unique<DictationCoordinator>(DictationCoordinator::Services { takeRecorder,
            levelMeter, transcriber, speechWarmUp, speechStatus, targets, delivery, polish, *microphone, cues,
            vocabulary, replacements, recordings, SteadyClock::shared() });
        coordinator->onStage = [this](const DictationStage& stage) { stages.push_back(stage); };
        coordinator->bind(*state);
        state->setPolishEnabled(false);
        hotkeys.onStart = [this] { coordinator->start(); };
        hotkeys.onFinish = [this] { coordinator->finish(); };
        hotkeys.install();
        ASSERT_EQ(hotkeys.status(), HotkeyManager::Status::active);
    }

    void tearDown()
    {
        coordinator.reset();
        runOnMain([recorder = recorder, speech = speech]() -> Async<void> {
            co_await recorder->teardown();
            co_await speech->unload();
        });
        drainMainLoop();
        KeyboardLayout::setSource(nullptr);
        state.reset();
        drainMainLoop();
    }

    // A few sentences of a fixed shape, so the recogniser keeps to what was said.
    void writeTestGrammar()
    {
        const auto system = platform::SpeechModelDescriptor::defaultSystemRoot();
        const auto models = speechFolder.modelsRoot() / "gguf-parakeet";
        writeScript(models / "test.gram",
            { "#JSGF V1.0;", "grammar test;", "public <sentence> = <greeting> <subject> [this is a <thing>];",
                "<greeting> = hello | good morning | goodbye;", "<subject> = world | everyone | there;",
                "<thing> = test | trial | tone;" });
        platform::SpeechModelDescriptor descriptor { system / "en-us", system / "cmudict-en-us.dict",
            std::nullopt, std::filesystem::path("test.gram") };
        AtomicFile::write(models / "test.model", descriptor.serialized());
    }

    std::shared_ptr<ParakeetTranscriber> makeSpeech()
    {
        ParakeetTranscriber::Dependencies dependencies;
        dependencies.runtime = &runtime;
        dependencies.status = &speechStatus;
        dependencies.build = workerBuild("test.model");
        dependencies.workerExecutable = realWorker();
        return ParakeetTranscriber::create(dependencies);
    }

    bool isRecording()
    {
        return runOnMain(
            [recorder = recorder]() -> Async<bool> { co_return co_await recorder->isRecording(); });
    }

    std::vector<DictationRecord> ledger()
    {
        runOnMain([this]() -> Async<void> { co_await recordings.prepareForTermination(); });
        std::vector<DictationRecord> records;
        std::ifstream file(recordings.recordingsDirectory() / "activity.jsonl");
        for (std::string line; std::getline(file, line);) {
            if (auto record = DictationRecord::decode(line))
                records.push_back(*record);
        }
        return records;
    }

    std::vector<DictationStage::Kind> stageKinds() const
    {
        std::vector<DictationStage::Kind> kinds;
        for (const auto& stage : stages)
            kinds.push_back(stage.kind);
        return kinds;
    }

    TestDesktop& desktop = AccessibilityTestDesktop::shared().desktop;
    AccessibilityTestApp& app = AccessibilityTestDesktop::shared().app;
    std::filesystem::path speechWav;
    SpeechTestFolder speechFolder;
    TemporaryFolder folder;
    PulseAudioServer server { endToEndSpokenRate };
    AlsaPulseRoute route { folder.path(), std::getenv("PULSE_SERVER") };
    platform::PulseAudioPlatform platform;
    platform::UnavailableSpeechRuntime runtime;
    SpeechModelStatus speechStatus;
    std::shared_ptr<ParakeetTranscriber> speech = makeSpeech();
    ParakeetTakeTranscriber transcriber { speech };
    std::shared_ptr<AudioRecorder> recorder
        = AudioRecorder::create({ &platform, platform::AlsaMicrophoneCapture::maker(), nullptr });
    AudioTakeRecorder takeRecorder { recorder };
    ScopedLogCapture logs;
    MemorySettingsStore settings;
    TestStoreFiles storeFiles;
    FakeGeneralPasteboard pasteboard;
    std::unique_ptr<AppState> state = std::make_unique<AppState>(
        settings, SteadyClock::shared(), pasteboard, storeFiles.files(), storeFiles.dataFolder());
    StoreEnvironment environment { storeFiles.files(), SteadyClock::shared(), state->saveFailures(),
        storeFiles.dataFolder() };
    VocabStore vocabulary { environment };
    ReplacementStore replacements { environment };
    RecordingStore recordings { SteadyClock::shared(), storeFiles.dataFolder() };
    AudioLevelMeter levelMeter;
    FakeSpeechWarmUp speechWarmUp;
    FakeDictationPolish polish;
    FakeSoundCuePlayer cues;
    std::unique_ptr<PlatformMicrophoneAccess> microphone
        = std::make_unique<PlatformMicrophoneAccess>(platform);

    platform::AtspiAccessibilityClient accessibility;
    platform::X11Workspace workspace;
    InsertionVerifier verifier { accessibility, workspace };
    std::unique_ptr<platform::XcbClipboard> clipboard = platform::XcbClipboard::open();
    std::unique_ptr<platform::XInputClipboardKeyWatch> keyWatch = platform::XInputClipboardKeyWatch::open();
    platform::XTestSyntheticKeyboard keyboard;
    SyntheticPasteKeyPoster pasteKeys { keyboard };
    ClipboardPasteInserter paste { *clipboard, keyWatch.get(), pasteKeys, verifier, SteadyClock::shared() };
    KeystrokeInserter typing { keyboard, verifier, SteadyClock::shared() };
    TextInsertionCoordinator inserter { verifier, paste, typing };
    SelectionCopier copier { *clipboard, paste, keyboard, verifier, SteadyClock::shared() };
    InserterTakeDelivery delivery { inserter, paste, copier };
    AccessibilityTakeTargets targets { verifier };

    platform::XInputKeyEventSource keys { {}, keyboard.sessionCount(), keyboard.eventSourceDevice() };
    platform::XGrabLockKeySuppressor suppressor;
    std::shared_ptr<platform::XkbKeyboardLayoutSource> layout
        = std::make_shared<platform::XkbKeyboardLayoutSource>();
    platform::X11InputTrustProbe trust { accessibility };
    HotkeyManager hotkeys { { keys, suppressor, *layout, trust } };
    XTestKeyPresser presser;

    std::vector<DictationStage> stages;
    std::unique_ptr<DictationCoordinator> coordinator;
};

} // namespace tessary::testing
