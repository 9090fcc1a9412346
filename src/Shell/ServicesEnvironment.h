#pragma once

#include "Foundation/BuildInfo.h"
#include "Foundation/Clock.h"
#include "Platform/Http/HttpRequest.h"
#include "Polish/MLXPolishEngine.h"
#include "Shell/ProfileResetEnvironment.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tessary {

namespace platform {
class WindowActivation;
}

class AppState;
class AudioRecorder;
class DictationCoordinator;
class HotkeyManager;
class LLMDownloadManager;
class ModelDownloadManager;
class OnboardingStatus;
class ParakeetTranscriber;
class LoginItemManager;
class PermissionsMonitor;
class PillController;
class PillWindow;
class RecordingStore;
class SpeechModelStatus;
class SystemServices;
class TakeTargets;
class TextInsertionCoordinator;
class VocabStore;

// What the service graph is built over: the state and clock of the run, the build's switches, the
// process-wide objects it shares, and one maker per service that needs the desktop's backends. The
// application fills it with the live backends, tests with Fakes. Everything referenced outlives the graph.
struct ServicesEnvironment {
    AppState& state;
    Clock& clock;
    BuildInfo build;
    SpeechModelStatus& speechModelStatus;
    LLMDownloadManager& llmDownloads;
    PermissionsMonitor& permissions;
    VocabStore& vocabulary;
    RecordingStore& recordings;
    // The first-run window is on screen.
    OnboardingStatus& onboarding;
    // The application in front, for the selection question.
    TakeTargets& targets;
    LoginItemManager& loginItems;
    // Asks the first-run flow to cancel its practice step; true when it did.
    std::function<bool()> cancelOnboardingPractice = [] { return false; };
    // The maker service's request of a tier's archive.
    std::function<platform::HttpRequest(const std::string& tier)> tierRequest;
    // True while the application's quit join runs.
    std::function<bool()> terminationJoinInFlight = [] { return false; };
    // The pill window and its controller once the shell made them; null before.
    std::function<PillWindow*()> pillWindow = [] { return nullptr; };
    std::function<PillController*()> pillController = [] { return nullptr; };
    // Plays a sound cue when sounds are on.
    std::function<void(std::string_view cue)> playCue = [](std::string_view) {};
    // Shows the main window in the taskbar or not, and brings it to the front; the window itself when open.
    platform::WindowActivation* windowActivation = nullptr;
    ProfileResetEnvironment reset;

    std::function<std::shared_ptr<AudioRecorder>()> makeRecorder;
    std::function<std::shared_ptr<ParakeetTranscriber>()> makeTranscriber;
    std::function<std::unique_ptr<ModelDownloadManager>(std::shared_ptr<ParakeetTranscriber>)>
        makeDownloadManager;
    std::function<std::unique_ptr<HotkeyManager>()> makeHotkeys;
    std::function<std::shared_ptr<TextInsertionCoordinator>()> makeInserter;
    // The language-model engine the polish service is made with.
    std::function<MLXPolishEngine::Dependencies()> polishEngine;
    // The coordinator over the graph's services; it must not outlive the graph.
    std::function<std::unique_ptr<DictationCoordinator>(SystemServices&)> makeDictation;
};

} // namespace tessary
