#pragma once

// The service graph over Fakes, shared by the shell's tests: a data home of its own, a real application
// state over an in-memory settings store, a manual clock, and makers that record the order they ran in.

#include "App/AppState.h"
#include "App/FakeGeneralPasteboard.h"
#include "App/OnboardingStatus.h"
#include "App/PermissionsMonitor.h"
#include "Audio/AudioLevelMeter.h"
#include "Audio/AudioRecorder.h"
#include "Data/StoreEnvironment.h"
#include "Data/VocabStore.h"
#include "Delivery/LLMDownloadManager.h"
#include "Delivery/ModelDownloadManager.h"
#include "Delivery/ModelPaths.h"
#include "Delivery/SpeechModelStatus.h"
#include "Dictation/DictationCoordinator.h"
#include "Dictation/FakeDictationPolish.h"
#include "Dictation/FakeMicrophoneAccess.h"
#include "Dictation/FakeSoundCuePlayer.h"
#include "Dictation/FakeSpeechWarmUp.h"
#include "Dictation/FakeTakeDelivery.h"
#include "Dictation/FakeTakeRecorder.h"
#include "Dictation/FakeTakeTargets.h"
#include "Dictation/FakeTakeTranscriber.h"
#include "Dictation/HotkeyManager.h"
#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Insertion/TextInsertionCoordinator.h"
#include "Platform/Accessibility/FakeAccessibilityClient.h"
#include "Platform/Accessibility/FakeAccessibilityStatusWatch.h"
#include "Platform/Audio/FakeAudioPlatform.h"
#include "Platform/Autostart/XdgAutostart.h"
#include "Platform/Capture/FakeMicrophoneCaptureMaker.h"
#include "Platform/Hotkeys/FakeInputTrustProbe.h"
#include "Platform/Hotkeys/FakeKeyEventSource.h"
#include "Platform/Hotkeys/FakeKeyboardLayoutSource.h"
#include "Platform/Hotkeys/FakeLockKeySuppressor.h"
#include "Platform/Speech/FakeSpeechRuntime.h"
#include "Platform/Workspace/FakeDesktopSettings.h"
#include "Polish/AcceleratorMemory.h"
#include "Polish/FakeLanguageModelRuntime.h"
#include "Shell/LoginItemManager.h"
#include "Shell/SystemServices.h"
#include "Speech/ParakeetTranscriber.h"
#include "support/MainLoop.h"
#include "support/TemporaryFolder.h"
#include "support/TestStoreFiles.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessary::testing {

// Points the data, cache and configuration homes of the process into the folder.
struct PinnedHomes {
    explicit PinnedHomes(const TemporaryFolder& folder)
    {
        ::setenv("XDG_DATA_HOME", (folder.path() / "data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (folder.path() / "cache").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder.path() / "config").c_str(), 1);
    }
};

class ServicesTestWorld {
public:
    ~ServicesTestWorld()
    {
        // A speech worker still running reads its pipe on the pool: it is stopped before anything goes.
        if (graph && std::find(made_.begin(), made_.end(), "transcriber") != made_.end()) {
            auto transcriber = graph->transcriber();
            runOnMain([transcriber]() -> Async<void> { co_await transcriber->unload(); });
        }
        graph.reset();
        drainMainLoop();
        // A permission check still reading the fake audio must be back before it goes.
        pumpUntil([this] { return permissions.refreshesPending() == 0; });
        drainMainLoop();
    }

    ServicesEnvironment environment()
    {
        ServicesEnvironment made { *state, clock, build, speechStatus, llmDownloads, permissions, vocabulary,
            recordings, onboarding, targets, loginItems };
        made.cancelOnboardingPractice = [this] { return practiceRunning; };
        made.makeRecorder = [this] {
            made_.push_back("recorder");
            return AudioRecorder::create({ &audio, captures.maker(), &clock });
        };
        made.makeTranscriber = [this] {
            made_.push_back("transcriber");
            ParakeetTranscriber::Dependencies dependencies;
            dependencies.runtime = &speechRuntime;
            dependencies.status = &speechStatus;
            dependencies.clock = &clock;
            dependencies.build = build;
            dependencies.workerExecutable = workerExecutable;
            dependencies.systemSpeechModel = home.path() / "no-system-model";
            return ParakeetTranscriber::create(dependencies);
        };
        made.makeDownloadManager = [this](std::shared_ptr<ParakeetTranscriber> transcriber) {
            made_.push_back("downloadManager");
            return std::make_unique<ModelDownloadManager>(std::move(transcriber),
                SegmentedArtifactDownload { home.path() / "speech-parts", home.path() / "speech-tmp" },
                speechStatus, clock);
        };
        made.makeHotkeys = [this] {
            made_.push_back("hotkeys");
            return std::make_unique<HotkeyManager>(
                HotkeyManager::Platform { keys, suppressor, layout, trust });
        };
        made.polishEngine = [this] {
            made_.push_back("polish");
            std::shared_ptr<TokenizerLoader> tokenizers(languageModel, &languageModel->tokenizerFacility());
            return MLXPolishEngine::Dependencies { languageModel, tokenizers,
                std::make_shared<AcceleratorMemory>(12ull << 30),
                [](const std::string&) -> std::optional<std::string> { return std::nullopt; }, 16ull << 30,
                std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &clock) };
        };
        made.makeDictation = [this](SystemServices& services) {
            made_.push_back("dictation");
            return std::make_unique<DictationCoordinator>(DictationCoordinator::Services { takeRecorder,
                services.levelMeter(), takeTranscriber, speechWarmUp, speechStatus, targets, delivery, polish,
                microphone, cues, vocabulary, replacements, recordings, clock });
        };
        return made;
    }

    SystemServices& makeGraph()
    {
        graph = std::make_unique<SystemServices>(environment());
        return *graph;
    }

    const std::vector<std::string>& made() const { return made_; }

    // <data home>/wordmere/models/llm/, created.
    std::filesystem::path llm() const { return ModelPaths::llmRoot(build); }

    TemporaryFolder home { "tessary-shell" };
    PinnedHomes homes { home };
    BuildInfo build = [] {
        auto compiled = BuildInfo::compiled();
        compiled.TSFastBuild = false;
        return compiled;
    }();
    std::optional<std::filesystem::path> workerExecutable;
    ManualClock clock;
    MemorySettingsStore settings;
    TestStoreFiles storeFiles;
    FakeGeneralPasteboard pasteboard;
    std::unique_ptr<AppState> state = std::make_unique<AppState>(
        settings, clock, pasteboard, storeFiles.files(), storeFiles.dataFolder());
    StoreEnvironment stores { storeFiles.files(), clock, state->saveFailures(), storeFiles.dataFolder() };
    VocabStore vocabulary { stores };
    ReplacementStore replacements { stores };
    RecordingStore recordings { clock, storeFiles.dataFolder() };
    SpeechModelStatus speechStatus;
    std::vector<ModelDeliveryEventHandler> deliveries;
    LLMDownloadManager llmDownloads { deliveryBackend(), LLMResumeDataStore { home.path() / "resume" },
        std::chrono::seconds(5), clock,
        SegmentedArtifactDownload { home.path() / "parts", home.path() / "tmp" } };
    platform::FakeAudioPlatform audio;
    platform::FakeAccessibilityClient accessibility;
    platform::FakeAccessibilityStatusWatch statusWatch;
    platform::FakeDesktopSettings desktopSettings;
    PermissionsMonitor permissions { audio, accessibility, statusWatch, desktopSettings, clock };
    OnboardingStatus onboarding;
    bool practiceRunning = false;
    platform::FakeMicrophoneCaptureMaker captures;
    platform::FakeSpeechRuntime speechRuntime;
    platform::FakeKeyEventSource keys;
    platform::FakeLockKeySuppressor suppressor;
    platform::FakeKeyboardLayoutSource layout;
    platform::FakeInputTrustProbe trust;
    std::shared_ptr<FakeLanguageModelRuntime> languageModel = std::make_shared<FakeLanguageModelRuntime>();
    FakeTakeRecorder takeRecorder;
    FakeTakeTranscriber takeTranscriber;
    FakeSpeechWarmUp speechWarmUp;
    FakeTakeTargets targets;
    FakeTakeDelivery delivery;
    FakeDictationPolish polish;
    FakeMicrophoneAccess microphone;
    FakeSoundCuePlayer cues;
    std::shared_ptr<platform::XdgAutostart> autostart
        = std::make_shared<platform::XdgAutostart>(platform::XdgAutostart::standard());
    LoginItemManager loginItems { autostart };
    std::unique_ptr<SystemServices> graph;

private:
    ModelDeliveryBackend deliveryBackend()
    {
        ModelDeliveryBackend backend;
        backend.start
            = [this](platform::HttpRequest, std::optional<std::string>, ModelDeliveryEventHandler event) {
                  deliveries.push_back(std::move(event));
                  return ModelDeliveryHandle();
              };
        return backend;
    }

    std::vector<std::string> made_;
};

} // namespace tessary::testing
