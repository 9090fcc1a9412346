#include "Shell/LiveApplication.h"

#include "App/AppState.h"
#include "App/OnboardingStatus.h"
#include "App/QtGeneralPasteboard.h"
#include "Audio/AudioInputDevices.h"
#include "Components/MainWindowOpener.h"
#include "Components/QtCaptureEventSource.h"
#include "Components/XkbCaptureKeyboard.h"
#include "Data/JSONFileStore.h"
#include "Data/RecordingStore.h"
#include "Data/ReplacementStore.h"
#include "Data/SessionStore.h"
#include "Data/StoreEnvironment.h"
#include "Data/TranscriptStore.h"
#include "Data/VocabStore.h"
#include "Delivery/LLMDownloadManager.h"
#include "Delivery/ModelDownloadManager.h"
#include "Delivery/SegmentedArtifactDownload.h"
#include "Delivery/SpeechModelStatus.h"
#include "Dictation/DictationCoordinator.h"
#include "Feedback/FeedbackWindowController.h"
#include "Foundation/Clock.h"
#include "Foundation/IniSettingsStore.h"
#include "Foundation/Paths.h"
#include "Insertion/ClipboardPasteInserter.h"
#include "Maker/GateClient.h"
#include "Maker/UpdateController.h"
#include "Onboarding/OnboardingPermissions.h"
#include "Onboarding/OnboardingProbes.h"
#include "Onboarding/OnboardingWindowController.h"
#include "Pages/AdvancedPages.h"
#include "Pages/DictationPages.h"
#include "Pages/LiveModelsPageSources.h"
#include "Pages/ModelsPages.h"
#include "Platform/Appearance/GioAppearance.h"
#include "Platform/Audio/PulseAudioPlatform.h"
#include "Platform/Compositor/Compositor.h"
#include "Platform/Keychain/KeychainStore.h"
#include "Platform/Keychain/LibsecretKeychain.h"
#include "Platform/Notifications/DBusNotificationCenter.h"
#include "Platform/Session/LogindSystemSession.h"
#include "Platform/SingleInstance/SingleInstance.h"
#include "Platform/Workspace/SystemDesktopSettings.h"
#include "Shell/AppDelegate.h"
#include "Shell/DesktopServices.h"
#include "Shell/DiagnosticProbes.h"
#include "Shell/DiagnosticProbesServices.h"
#include "Shell/LaunchSequence.h"
#include "Shell/LaunchWiring.h"
#include "Shell/LiveApplicationMainWindow.h"
#include "Shell/LiveApplicationPill.h"
#include "Shell/LiveOnboardingEngine.h"
#include "Shell/MenuBarItem.h"
#include "Shell/NotificationPermissionRequester.h"
#include "Shell/QuitController.h"
#include "Shell/SystemServices.h"
#include "Shell/TerminationJoin.h"
#include "Speech/ParakeetTranscriber.h"
#include "Theme/FrameTicker.h"

#include <QApplication>
#include <QDBusConnection>

#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tessary {

namespace {

// What a quit waits for: the open paste, the take in flight, the queued recording writes and the model
// downloads and warm-ups.
TerminationJoin::ServiceParticipants joinParticipants(
    SystemServices& services, DesktopServices& desktop, RecordingStore& recordings)
{
    return {
        .finishPasteTransaction =
            [&desktop] {
                if (auto* paste = desktop.pasteInserter()) {
                    paste->finishActiveTransaction();
                    paste->clearLatestDeliveryID();
                }
            },
        .flushDictation = [&services] { services.dictation().flushForTermination(); },
        .drainRecordings = [&recordings] { return recordings.prepareForTermination(); },
        .tierDownloadsBusy =
            [&services] {
                return services.llmDownloads().hasActiveRequests() || services.llmDownloads().isInstalling();
            },
        .prepareTierDownloads =
            [&services](TerminationJoin::Completion done) {
                services.llmDownloads().prepareForTermination(std::move(done));
            },
        .speechModelDownloading = [&services] { return services.downloadManager().isDownloading(); },
        .speechModelWarmUps = [&services] { return services.downloadManager().activeLocalWarmUps(); },
        .prepareSpeechModel =
            [&services](TerminationJoin::Completion done) {
                services.downloadManager().prepareForTermination(std::move(done));
            },
    };
}

std::vector<std::string> inputDeviceNames(AudioInputDevices& devices)
{
    std::vector<std::string> names;
    for (const auto& device : devices.list()) {
        names.push_back(device.name);
    }
    return names;
}

// The desktop's objects the setup window works with beside the service graph.
struct SetupDesktop {
    platform::AudioPlatform& audio;
    platform::AccessibilityClient& accessibility;
    platform::DesktopSettings& settings;
    platform::Appearance& appearance;
    VocabStore& vocabulary;
    ReplacementStore& replacements;
    AudioExtractor& extractor;
};

OnboardingWindowController::Services setupServices(AppState& state, OnboardingStatus& onboarding,
    SystemServices& services, LiveApplicationPill& pill, const SetupDesktop& desktop)
{
    auto& clock = services.environment().clock;
    auto& defaults = state.settings();
    return {
        .status = onboarding,
        .defaults = defaults,
        .clock = clock,
        .pill = pill.setupHooks(state),
        .makePermissions =
            [desktop, &defaults, &clock] {
                return std::make_unique<OnboardingPermissions>(OnboardingPermissions::Services {
                    desktop.audio, desktop.accessibility, desktop.settings, defaults, clock });
            },
        .probes =
            [&services] {
                return OnboardingProbes::system(*services.transcriber(), services.environment().build);
            },
        .showToast = [&state](std::string text) { state.showToast(std::move(text)); },
        .build = services.environment().build,
        .pages
        = OnboardingPageServices { state, desktop.vocabulary, desktop.replacements, desktop.appearance, {} },
        .tips = LaunchTipsServices { state, desktop.extractor, desktop.appearance },
    };
}

} // namespace

int LiveApplication::run(platform::SingleInstance& instance)
{
    IniSettingsStore settings(Paths::settingsFile());
    // Kept for the settings file's sake; scroll bars in our windows follow the kit, not this key.
    settings.setValue("AppleShowScrollBars", std::string("WhenScrolling"));
    platform::LibsecretKeychain keychain(platform::KeychainStore::keychainService());
    platform::KeychainStore keys(keychain, settings);
    JSONFileStore files(keys, JSONFileStore::defaultProtectedFolders());
    QtGeneralPasteboard pasteboard;
    Clock& clock = SteadyClock::shared();
    AppState state(settings, clock, pasteboard, files, Paths::appDataDirectory());
    state.setFeedbackSender(FeedbackWindowController::liveSender());
    UpdateController updates;
    OnboardingStatus onboarding;
    FrameTicker ticker(clock);

    StoreEnvironment stores { files, clock, state.saveFailures(), Paths::appDataDirectory() };
    XkbCaptureKeyboard captureKeyboard;
    QtCaptureEventSource captureEvents(captureKeyboard);
    platform::PulseAudioPlatform audio;
    AudioInputDevices inputDevices(audio);
    platform::GioAppearance appearance;
    platform::SystemDesktopSettings desktopSettings;

    VocabStore vocabulary(stores);
    ReplacementStore replacements(stores);
    auto compositor = platform::Compositor::forDesktop();
    LiveApplicationMainWindow mainWindow(
        ticker, state, updates, clock, onboarding, *compositor, stores, vocabulary, replacements);
    // The desktop's services are made below; the page is built only when shown.
    DesktopServices* desktopServices = nullptr;
    DictationPages::install(
        mainWindow.pages(), captureEvents, [&inputDevices] { return inputDeviceNames(inputDevices); },
        [&desktopServices] {
            return desktopServices ? desktopServices->keyObservationNote() : std::nullopt;
        });
    RecordingStore recordings(clock, Paths::appDataDirectory());
    QuitController* quitting = nullptr;
    TerminationJoin join(
        { [&state] { state.sessions().flushPendingSave(); },
            [&state] { state.transcripts().flushPendingSave(); },
            [&replacements] { replacements.flushPendingSave(); },
            [&vocabulary] { vocabulary.flushPendingSave(); } },
        [&quitting] { quitting->terminate(); }, clock);
    QuitController quit([&join] { return join.shouldTerminate(); });
    quitting = &quit;
    quit.handleTerminationSignals();
    platform::DBusNotificationCenter notifications;
    AdvancedPages::install(mainWindow.pages(),
        { settings, recordings, notifications, Paths::appDataDirectory(),
            AdvancedPages::desktopFolderOpener() });
    DesktopServices desktop({ state, clock, audio, files, vocabulary, replacements, recordings, onboarding });
    desktopServices = &desktop;
    std::unique_ptr<LiveApplicationPill> pill;
    auto environment = desktop.environment();
    environment.pillWindow = [&pill] { return pill ? pill->window() : nullptr; };
    environment.pillController = [&pill] { return pill ? &pill->controller() : nullptr; };
    environment.terminationJoinInFlight = [&join] { return join.isTerminationJoinInFlight(); };
    environment.reset.requestQuit = [&quit] { quit.requestQuit(); };
    SystemServices services(environment);
    join.bindServices(joinParticipants(services, desktop, recordings));
    pill = std::make_unique<LiveApplicationPill>(
        state, services, desktop.cues(), onboarding, ticker, appearance);

    GateClient gate = GateClient::live();
    SegmentedArtifactDownload segments = SegmentedArtifactDownload::live();
    LiveModelsPageSources modelSources(services.llmDownloads(), updates);
    ModelsPages::install(mainWindow.pages(),
        { services.environment().speechModelStatus, gate, segments, modelSources,
            [transcriber = std::weak_ptr(services.transcriber())] {
                auto speech = transcriber.lock();
                return speech && speech->isBundleInstalled();
            },
            ParakeetTranscriber::useGGUFPrototype(services.environment().build) });
    MainWindowOpener::shared().setFallback([&mainWindow] { mainWindow.open(); });

    FeedbackWindowController feedback(ticker, clock, FeedbackWindowController::liveSender());
    MenuBarItem menuBar(state, onboarding, services, desktop.accessibility(), clock);
    QObject::connect(&instance, &platform::SingleInstance::activated, &menuBar.controller(),
        [&menuBar] { menuBar.controller().activateMainWindow(); });
    platform::LogindSystemSession session(QDBusConnection::systemBus(), QDBusConnection::sessionBus());
    NotificationPermissionRequester requester(settings, notifications);
    OnboardingWindowController setup(setupServices(state, onboarding, services, *pill,
        { audio, desktop.accessibility(), desktopSettings, appearance, vocabulary, replacements,
            mainWindow.extractor() }));
    const OnboardingEngine setupEngine = LiveOnboardingEngine::make(
        services, { [gate] { return gate.fetchRemoteManifest(); }, segments, replacements, audio });
    std::unique_ptr<DiagnosticProbes> probes;

    // The main window is up at launch; the launch orders it out when setup shows.
    MainWindowOpener::shared().openMainWindow();
    AppDelegate delegate(state);
    LaunchSequence::Parts parts { state, services, settings, notifications, pill->controller() };
    parts.pillWindow = pill->window();
    parts.cues = &desktop.cues();
    parts.setup = LaunchWiring::SetupWindow::live(setup);
    parts.mainWindow = LaunchWiring::MainWindow::live(services.environment().windowActivation);
    parts.onboardingCompleted = [&requester] { return requester.onboardingCompleted(); };
    parts.session = &session;
    parts.updates = &updates;
    parts.fetchRemoteManifest = [&gate] { return gate.fetchRemoteManifest(); };
    parts.menuBar = &menuBar.controller();
    parts.menuRows = { .onResumeOnboarding = [&setup] { setup.resumeOrPresent(); },
        .onSendFeedback = [&feedback] { feedback.show(); },
        .onQuit = [&quit] { quit.requestQuit(); } };
    parts.registerDiagnosticProbes = [&] {
        probes = DiagnosticProbes::installIfEnabled(services.environment().build,
            DiagnosticProbesServices::live(services, desktop.verifier()), clock,
            QDBusConnection::sessionBus(), ::getuid());
    };
    parts.showFirstRun = [&setup, &setupEngine](std::function<void()> onFinish) {
        return setup.showIfNeeded(setupEngine, std::move(onFinish));
    };
    parts.orderOutForSetup = [&mainWindow] { mainWindow.orderOut(); };
    delegate.applicationDidFinishLaunching(std::move(parts));
    return QApplication::exec();
}

} // namespace tessary
