#include "Shell/LiveApplication.h"

#include "App/AppState.h"
#include "App/OnboardingStatus.h"
#include "App/QtGeneralPasteboard.h"
#include "Audio/AudioInputDevices.h"
#include "Components/MainWindowOpener.h"
#include "Components/QtCaptureEventSource.h"
#include "Components/WindowDragArea.h"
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
#include "Maker/LiveTierDownloads.h"
#include "Maker/ReleaseFeedUpdater.h"
#include "Maker/UpdateController.h"
#include "Maker/UpdateServices.h"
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
#include <optional>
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
        .speechModelWarmUps = [&services] { return services.downloadManager().activeWarmUps(); },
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
    // The permissions step's sentence on how the dictation key is seen; none in an X11 session.
    std::optional<std::string> keyObservationNote;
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
                auto permissions = std::make_unique<OnboardingPermissions>(OnboardingPermissions::Services {
                    desktop.audio, desktop.accessibility, desktop.settings, defaults, clock });
                permissions->setKeyObservationNote(desktop.keyObservationNote);
                return permissions;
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
        .windowActivation = services.environment().windowActivation,
    };
}

GateClient serviceClient(const std::optional<std::string>& baseURL, platform::KeychainStore& keys)
{
    auto deviceID = [&keys] { return keys.deviceID(); };
    return baseURL ? GateClient(*baseURL, { std::nullopt, std::move(deviceID), nullptr })
                   : GateClient::live(std::move(deviceID));
}

} // namespace

// The objects of the running application, each made after what it needs, in the order the launch relies
// on.
struct LiveApplication::Graph {
    Graph(platform::SingleInstance& instance, const std::optional<std::string>& serviceBaseURL);

    ServicesEnvironment serviceEnvironment();
    UpdateServices updateServices();

    platform::SingleInstance& instance;
    IniSettingsStore settings { Paths::settingsFile() };
    platform::LibsecretKeychain keychain { platform::KeychainStore::keychainService() };
    platform::KeychainStore keys { keychain, settings };
    GateClient gate;
    JSONFileStore files { keys, JSONFileStore::defaultProtectedFolders() };
    QtGeneralPasteboard pasteboard;
    Clock& clock = SteadyClock::shared();
    AppState state { settings, clock, pasteboard, files, Paths::appDataDirectory() };
    OnboardingStatus onboarding;
    FrameTicker ticker { clock };

    StoreEnvironment stores { files, clock, state.saveFailures(), Paths::appDataDirectory() };
    XkbCaptureKeyboard captureKeyboard;
    QtCaptureEventSource captureEvents { captureKeyboard };
    platform::PulseAudioPlatform audio;
    AudioInputDevices inputDevices { audio };
    platform::GioAppearance appearance;
    platform::SystemDesktopSettings desktopSettings;

    VocabStore vocabulary { stores };
    ReplacementStore replacements { stores };
    std::unique_ptr<platform::Compositor> compositor = platform::Compositor::forDesktop();
    RecordingStore recordings { clock, Paths::appDataDirectory() };
    TerminationJoin join;
    QuitController quit { [this] { return join.shouldTerminate(); } };
    platform::DBusNotificationCenter notifications;
    DesktopServices desktop { { state, clock, audio, files, vocabulary, replacements, recordings, onboarding,
        gate } };
    std::unique_ptr<LiveApplicationPill> pill;
    SystemServices services { serviceEnvironment() };

    // One update controller for the whole run, started here: the main window, the Models page and the tray
    // all show this one.
    ReleaseFeedUpdater updater { settings, clock,
        ReleaseFeedUpdater::feedURL(BuildInfo::compiled(), gate.baseURL()), BuildInfo::compiled().version };
    LiveTierDownloads tierDownloads { services.llmDownloads() };
    UpdateController updates { updateServices(), true };
    LiveApplicationMainWindow mainWindow { ticker, state, updates, clock, onboarding, *compositor, stores,
        vocabulary, replacements };
    std::unique_ptr<Front> front;
};

// What is made once the pill exists: the Models page's sources, the feedback window, the tray, the
// session's observers, the setup window and the delegate that launches.
struct LiveApplication::Front {
    explicit Front(Graph& graph);

    SegmentedArtifactDownload segments = SegmentedArtifactDownload::live();
    LiveModelsPageSources modelSources;
    FeedbackWindowController feedback;
    MenuBarItem menuBar;
    platform::LogindSystemSession session { QDBusConnection::systemBus(), QDBusConnection::sessionBus() };
    NotificationPermissionRequester requester;
    OnboardingWindowController setup;
    const OnboardingEngine setupEngine;
    std::unique_ptr<DiagnosticProbes> probes;
    AppDelegate delegate;
};

LiveApplication::Graph::Graph(
    platform::SingleInstance& instance, const std::optional<std::string>& serviceBaseURL)
    : instance(instance)
    , gate(serviceClient(serviceBaseURL, keys))
    , join(
          { [this] { state.sessions().flushPendingSave(); },
              [this] { state.transcripts().flushPendingSave(); }, [this] { replacements.flushPendingSave(); },
              [this] { vocabulary.flushPendingSave(); } },
          [this] { quit.terminate(); }, clock)
{
    // Kept for the settings file's sake; scroll bars in our windows follow the kit, not this key.
    settings.setValue("AppleShowScrollBars", std::string("WhenScrolling"));
    state.setFeedbackSender(FeedbackWindowController::sender(gate));
    quit.handleTerminationSignals();
    DictationPages::install(
        mainWindow.pages(), captureEvents, [this] { return inputDeviceNames(inputDevices); },
        [this] { return desktop.keyObservationNote(); });
    AdvancedPages::install(mainWindow.pages(),
        { settings, recordings, notifications, Paths::appDataDirectory(),
            AdvancedPages::desktopFolderOpener() });
    join.bindServices(joinParticipants(services, desktop, recordings));
    pill = std::make_unique<LiveApplicationPill>(
        state, services, desktop.cues(), onboarding, ticker, appearance);
    front = std::make_unique<Front>(*this);
}

ServicesEnvironment LiveApplication::Graph::serviceEnvironment()
{
    auto environment = desktop.environment();
    environment.pillWindow = [this] { return pill ? pill->window() : nullptr; };
    environment.pillController = [this] { return pill ? &pill->controller() : nullptr; };
    environment.terminationJoinInFlight = [this] { return join.isTerminationJoinInFlight(); };
    environment.reset.requestQuit = [this] { quit.requestQuit(); };
    return environment;
}

UpdateServices LiveApplication::Graph::updateServices()
{
    UpdateServices made { settings, clock, updater, tierDownloads, notifications, files };
    made.fetchRemoteManifest = [gate = gate] { return gate.fetchRemoteManifest(); };
    made.fetchNotices = [gate = gate] { return gate.fetchNotices(); };
    return made;
}

LiveApplication::Front::Front(Graph& graph)
    : modelSources(graph.services.llmDownloads(), graph.updates)
    , feedback(graph.ticker, graph.clock, FeedbackWindowController::sender(graph.gate))
    , menuBar(graph.state, graph.onboarding, graph.services, graph.desktop.accessibility(), graph.clock)
    , requester(graph.settings, graph.notifications)
    , setup(setupServices(graph.state, graph.onboarding, graph.services, *graph.pill,
          { graph.audio, graph.desktop.accessibility(), graph.desktopSettings, graph.appearance,
              graph.vocabulary, graph.replacements, graph.mainWindow.extractor(),
              graph.desktop.keyObservationNote() }))
    , setupEngine(LiveOnboardingEngine::make(graph.services,
          { [gate = graph.gate] { return gate.fetchRemoteManifest(); }, segments, graph.replacements,
              graph.audio }))
    , delegate(graph.state)
{
    auto& services = graph.services;
    ModelsPages::install(graph.mainWindow.pages(),
        { services.environment().speechModelStatus, graph.gate, segments, modelSources,
            [transcriber = std::weak_ptr(services.transcriber())] {
                auto speech = transcriber.lock();
                return speech && speech->isBundleInstalled();
            },
            ParakeetTranscriber::useGGUFPrototype(services.environment().build) });
    MainWindowOpener::shared().setFallback([&graph] { graph.mainWindow.open(); });
    QObject::connect(&graph.instance, &platform::SingleInstance::activated, &menuBar.controller(),
        [this] { menuBar.controller().activateMainWindow(); });
}

LiveApplication::LiveApplication(
    platform::SingleInstance& instance, std::optional<std::string> serviceBaseURL)
    : graph_(std::make_unique<Graph>(instance, serviceBaseURL))
{
    WindowDragArea::useWindowManager(graph_->services.environment().windowActivation);
}

LiveApplication::~LiveApplication()
{
    WindowDragArea::useWindowManager(nullptr);
}

void LiveApplication::launch()
{
    auto& graph = *graph_;
    auto& front = *graph.front;
    auto& services = graph.services;
    // The main window is up at launch; the launch orders it out when setup shows.
    MainWindowOpener::shared().openMainWindow();
    LaunchSequence::Parts parts { graph.state, services, graph.settings, graph.notifications,
        graph.pill->controller() };
    parts.pillWindow = graph.pill->window();
    parts.cues = &graph.desktop.cues();
    parts.setup = LaunchWiring::SetupWindow::live(front.setup);
    parts.mainWindow = LaunchWiring::MainWindow::live(services.environment().windowActivation);
    parts.onboardingCompleted = [&front] { return front.requester.onboardingCompleted(); };
    parts.session = &front.session;
    parts.updates = &graph.updates;
    parts.fetchRemoteManifest = [gate = graph.gate] { return gate.fetchRemoteManifest(); };
    parts.menuBar = &front.menuBar.controller();
    parts.menuRows = { .onResumeOnboarding = [&front] { front.setup.resumeOrPresent(); },
        .onSendFeedback = [&front] { front.feedback.show(); },
        .onQuit = [&graph] { graph.quit.requestQuit(); } };
    parts.registerDiagnosticProbes = [&graph, &front] {
        front.probes = DiagnosticProbes::installIfEnabled(graph.services.environment().build,
            DiagnosticProbesServices::live(graph.services, graph.desktop.verifier()), graph.clock,
            QDBusConnection::sessionBus(), ::getuid());
    };
    parts.showFirstRun = [&front](std::function<void()> onFinish) {
        return front.setup.showIfNeeded(front.setupEngine, std::move(onFinish));
    };
    parts.orderOutForSetup = [&graph] { graph.mainWindow.orderOut(); };
    front.delegate.applicationDidFinishLaunching(std::move(parts));
}

int LiveApplication::run(platform::SingleInstance& instance)
{
    LiveApplication application(instance);
    application.launch();
    return QApplication::exec();
}

AppState& LiveApplication::state()
{
    return graph_->state;
}

SystemServices& LiveApplication::services()
{
    return graph_->services;
}

UpdateController& LiveApplication::updates()
{
    return graph_->updates;
}

LiveModelsPageSources& LiveApplication::modelSources()
{
    return graph_->front->modelSources;
}

MenuBarController& LiveApplication::menuBar()
{
    return graph_->front->menuBar.controller();
}

OnboardingWindowController& LiveApplication::setup()
{
    return graph_->front->setup;
}

} // namespace tessary
