#include "App/AppState.h"
#include "App/OnboardingStatus.h"
#include "App/QtGeneralPasteboard.h"
#include "Audio/AudioInputDevices.h"
#include "Audio/AudioLevelMeter.h"
#include "Audio/SoundCues.h"
#include "Components/MainWindowOpener.h"
#include "Components/PageFactory.h"
#include "Components/QtCaptureEventSource.h"
#include "Components/QtFileChooser.h"
#include "Components/RootView.h"
#include "Components/WindowConfigurator.h"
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
#include "Dictation/HotkeyManager.h"
#include "Feedback/FeedbackWindowController.h"
#include "Foundation/BuildInfo.h"
#include "Foundation/Clock.h"
#include "Foundation/IniSettingsStore.h"
#include "Foundation/Logger.h"
#include "Foundation/Paths.h"
#include "Foundation/Process.h"
#include "Insertion/ClipboardPasteInserter.h"
#include "Maker/GateClient.h"
#include "Maker/UpdateController.h"
#include "Pages/AdvancedPages.h"
#include "Pages/AudioExtractor.h"
#include "Pages/DictationPages.h"
#include "Pages/LibraryPages.h"
#include "Pages/LiveModelsPageSources.h"
#include "Pages/MakerPages.h"
#include "Pages/ModelsPages.h"
#include "Pages/StylePages.h"
#include "Pages/TranscribePages.h"
#include "Pill/PanelAnnouncer.h"
#include "Pill/PillController.h"
#include "Pill/PillWindow.h"
#include "Platform/Appearance/GioAppearance.h"
#include "Platform/Audio/PulseAudioPlatform.h"
#include "Platform/Compositor/Compositor.h"
#include "Platform/Keychain/KeychainStore.h"
#include "Platform/Keychain/LibsecretKeychain.h"
#include "Platform/Notifications/DBusNotificationCenter.h"
#include "Platform/Overlay/QtScreenLayout.h"
#include "Platform/Overlay/XInputPointerMonitor.h"
#include "Platform/Overlay/XcbOverlayPanel.h"
#include "Platform/SingleInstance/SingleInstance.h"
#include "Shell/DesktopServices.h"
#include "Shell/LiveEngineActions.h"
#include "Shell/MenuBarItem.h"
#include "Shell/QuitController.h"
#include "Shell/SystemServices.h"
#include "Shell/TerminationJoin.h"
#include "Speech/ParakeetTranscriber.h"
#include "Theme/FrameTicker.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The main window's content, made on first open and reused for the rest of the run.
class MainWindowHolder {
public:
    MainWindowHolder(tessary::FrameTicker& ticker, tessary::AppState& state,
        tessary::UpdateController& updates, tessary::Clock& clock, tessary::OnboardingStatus& onboarding,
        tessary::platform::Compositor& compositor, const tessary::StoreEnvironment& stores,
        tessary::VocabStore& vocabulary, tessary::ReplacementStore& replacements)
        : ticker_(ticker)
        , state_(state)
        , updates_(updates)
        , clock_(clock)
        , configurator_(ticker, state, updates, onboarding, compositor)
        , extractor_(chooser_, stores.dataFolder)
    {
        tessary::TranscribePages::install(pages_, chooser_);
        tessary::StylePages::install(pages_);
        tessary::LibraryPages::install(pages_, vocabulary, replacements, extractor_);
        tessary::MakerPages::install(pages_, tessary::BuildInfo::compiled().version);
    }

    void open()
    {
        if (!window_) {
            window_ = std::make_unique<tessary::RootView>(ticker_, state_, updates_, clock_, pages_);
            window_->resize(tessary::Theme::windowDefault.toSize());
            tessary::MainWindowOpener::shared().bridge(*window_);
            configurator_.configure(*window_);
        }
        window_->show();
        window_->raise();
        window_->activateWindow();
    }

    tessary::PageFactory& pages() { return pages_; }

private:
    tessary::FrameTicker& ticker_;
    tessary::AppState& state_;
    tessary::UpdateController& updates_;
    tessary::Clock& clock_;
    tessary::PageFactory pages_;
    tessary::WindowConfigurator configurator_;
    tessary::QtFileChooser chooser_;
    tessary::AudioExtractor extractor_;
    std::unique_ptr<tessary::RootView> window_;
};

// The dictation keys act through the command table, bound as the settings say.
void connectHotkeys(tessary::HotkeyManager& hotkeys, tessary::AppState& state)
{
    hotkeys.onStart = [&state] { state.actions().startDictation(); };
    hotkeys.onFinish = [&state] { state.actions().finishDictation(); };
    hotkeys.onCancel = [&state] { state.actions().cancelDictation(); };
    hotkeys.onPolishSelection = [&state] { return state.actions().polishSelection(); };
    hotkeys.setPushToTalkKey(state.pushToTalkKey());
    hotkeys.setLockKey(state.lockKey());
    hotkeys.lockEnabled = state.lockKeyEnabled();
    hotkeys.selectionPolishEnabled = state.selectionPolishEnabled();
    hotkeys.setSelectionPolishKey(state.selectionPolishKey());
}

// The pill's window on the X desktop and its controller, made once the command table and the level meter
// exist. Without the X layers the controller runs with no window.
class LivePill {
public:
    LivePill(tessary::AppState& state, tessary::SystemServices& services, tessary::SoundCues& cues,
        tessary::OnboardingStatus& onboarding, tessary::FrameTicker& ticker)
        : state_(state)
        , controller_({ services.environment().clock, cues, state.pasteboard(), announcer_, onboarding,
                          state.settings(), services.environment().build },
              &services.levelMeter())
    {
        controller_.setEngine(state.actions());
        if (panel_ && pointer_) {
            window_ = std::make_unique<tessary::PillWindow>(tessary::PillWindow::Desktop { *panel_, *pointer_,
                                                                screens_, appearance_, ticker, &announcer_ },
                [&state] { return state.pillVisible(); });
            window_->install(controller_);
        } else {
            std::fprintf(stderr, "tessary: the pill needs an X11 display; it stays hidden\n");
        }
        controller_.setRestHidden(state.pillRestHidden());
        if (window_) {
            window_->updateInteractivity();
        }
    }

    tessary::PillController& controller() { return controller_; }
    tessary::PillWindow* window() { return window_.get(); }

    // A take is recording: the pill listens or is locked.
    bool isTakeLive() const
    {
        return controller_.state() == tessary::PillState::rec
            || controller_.state() == tessary::PillState::lock;
    }

    void showIfVisible()
    {
        if (window_ && state_.pillVisible()) {
            window_->show();
        }
    }

private:
    tessary::AppState& state_;
    std::unique_ptr<tessary::platform::XcbOverlayPanel> panel_ = tessary::platform::XcbOverlayPanel::open();
    std::unique_ptr<tessary::platform::XInputPointerMonitor> pointer_
        = tessary::platform::XInputPointerMonitor::open();
    tessary::platform::QtScreenLayout screens_;
    tessary::platform::GioAppearance appearance_;
    tessary::PanelAnnouncer announcer_;
    tessary::PillController controller_;
    std::unique_ptr<tessary::PillWindow> window_;
};

// What a quit waits for: the open paste, the take in flight, the queued recording writes and the model
// downloads and warm-ups.
tessary::TerminationJoin::ServiceParticipants joinParticipants(
    tessary::SystemServices& services, tessary::DesktopServices& desktop, tessary::RecordingStore& recordings)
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
            [&services](tessary::TerminationJoin::Completion done) {
                services.llmDownloads().prepareForTermination(std::move(done));
            },
        .speechModelDownloading = [&services] { return services.downloadManager().isDownloading(); },
        .speechModelWarmUps = [&services] { return services.downloadManager().activeLocalWarmUps(); },
        .prepareSpeechModel =
            [&services](tessary::TerminationJoin::Completion done) {
                services.downloadManager().prepareForTermination(std::move(done));
            },
    };
}

// The running application, from the single-instance check to the end of its event loop; returns the exit
// code.
int runApplication()
{
    // One instance per session: a later start brings this one's main window forward and ends at once.
    auto instance = tessary::platform::SingleInstance::standard(tessary::BuildInfo::compiled());
    if (instance->claim() == tessary::platform::InstanceRole::secondary) {
        return 0;
    }
    if (!tessary::Typography::registerBundledFonts()) {
        std::fprintf(stderr, "tessary: the bundled fonts could not be registered\n");
    }

    tessary::IniSettingsStore settings(tessary::Paths::settingsFile());
    // Kept for the settings file's sake; scroll bars in our windows follow the kit, not this key.
    settings.setValue("AppleShowScrollBars", std::string("WhenScrolling"));
    tessary::platform::LibsecretKeychain keychain(tessary::platform::KeychainStore::keychainService());
    tessary::platform::KeychainStore keys(keychain, settings);
    tessary::JSONFileStore files(keys, tessary::JSONFileStore::defaultProtectedFolders());
    tessary::QtGeneralPasteboard pasteboard;
    tessary::Clock& clock = tessary::SteadyClock::shared();
    tessary::AppState state(settings, clock, pasteboard, files, tessary::Paths::appDataDirectory());
    state.setFeedbackSender(tessary::FeedbackWindowController::liveSender());
    tessary::UpdateController updates;
    tessary::OnboardingStatus onboarding;
    tessary::FrameTicker ticker(clock);

    tessary::StoreEnvironment stores { files, clock, state.saveFailures(),
        tessary::Paths::appDataDirectory() };
    tessary::XkbCaptureKeyboard captureKeyboard;
    tessary::QtCaptureEventSource captureEvents(captureKeyboard);
    tessary::platform::PulseAudioPlatform audio;
    tessary::AudioInputDevices inputDevices(audio);

    tessary::VocabStore vocabulary(stores);
    tessary::ReplacementStore replacements(stores);
    auto compositor = tessary::platform::Compositor::forDesktop();
    MainWindowHolder mainWindow(
        ticker, state, updates, clock, onboarding, *compositor, stores, vocabulary, replacements);
    tessary::DictationPages::install(mainWindow.pages(), captureEvents, [&inputDevices] {
        std::vector<std::string> names;
        for (const auto& device : inputDevices.list()) {
            names.push_back(device.name);
        }
        return names;
    });
    tessary::RecordingStore recordings(clock, tessary::Paths::appDataDirectory());
    tessary::QuitController* quitting = nullptr;
    tessary::TerminationJoin join(
        { [&state] { state.sessions().flushPendingSave(); },
            [&state] { state.transcripts().flushPendingSave(); },
            [&replacements] { replacements.flushPendingSave(); },
            [&vocabulary] { vocabulary.flushPendingSave(); } },
        [&quitting] { quitting->terminate(); }, clock);
    tessary::QuitController quit([&join] { return join.shouldTerminate(); });
    quitting = &quit;
    quit.handleTerminationSignals();
    tessary::platform::DBusNotificationCenter notifications;
    tessary::AdvancedPages::install(mainWindow.pages(),
        { settings, recordings, notifications, tessary::Paths::appDataDirectory(),
            tessary::AdvancedPages::desktopFolderOpener() });
    tessary::DesktopServices desktop(
        { state, clock, audio, files, vocabulary, replacements, recordings, onboarding });
    std::unique_ptr<LivePill> pill;
    auto environment = desktop.environment();
    environment.pillWindow = [&pill] { return pill ? pill->window() : nullptr; };
    environment.pillController = [&pill] { return pill ? &pill->controller() : nullptr; };
    environment.terminationJoinInFlight = [&join] { return join.isTerminationJoinInFlight(); };
    tessary::SystemServices services(environment);
    state.setActions(tessary::LiveEngineActions::make(state, services));
    pill = std::make_unique<LivePill>(state, services, desktop.cues(), onboarding, ticker);
    services.dictation().onStage
        = [&pill](const tessary::DictationStage& stage) { pill->controller().applyStage(stage); };
    connectHotkeys(services.hotkeys(), state);
    services.bootstrap();
    join.bindServices(joinParticipants(services, desktop, recordings));
    tessary::GateClient gate = tessary::GateClient::live();
    tessary::SegmentedArtifactDownload segments = tessary::SegmentedArtifactDownload::live();
    tessary::LiveModelsPageSources modelSources(services.llmDownloads(), updates);
    tessary::ModelsPages::install(mainWindow.pages(),
        { services.environment().speechModelStatus, gate, segments, modelSources,
            [transcriber = std::weak_ptr(services.transcriber())] {
                auto speech = transcriber.lock();
                return speech && speech->isBundleInstalled();
            },
            tessary::ParakeetTranscriber::useGGUFPrototype(services.environment().build) });
    tessary::MainWindowOpener::shared().setFallback([&mainWindow] { mainWindow.open(); });

    tessary::FeedbackWindowController feedback(
        ticker, clock, tessary::FeedbackWindowController::liveSender());
    tessary::MenuBarItem menuBar(state, onboarding, services, desktop.accessibility(), clock);
    menuBar.controller().setUpdates(&updates);
    menuBar.controller().setCallbacks({ .onSendFeedback = [&feedback] { feedback.show(); },
        .onQuit = [&quit] { quit.requestQuit(); },
        .isTakeLive = [&pill] { return pill->isTakeLive(); } });
    menuBar.controller().install();
    QObject::connect(instance.get(), &tessary::platform::SingleInstance::activated, &menuBar.controller(),
        [&menuBar] { menuBar.controller().activateMainWindow(); });

    pill->showIfVisible();
    tessary::MainWindowOpener::shared().openMainWindow();
    return QApplication::exec();
}

// Runs what the main loop still holds: the cancellations the services posted as they went.
void drainMainLoop()
{
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace

int main(int argc, char** argv)
{
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "--version") == 0) {
            std::printf("tessary %s\n", tessary::BuildInfo::compiled().version.c_str());
            return 0;
        }
    }
    tessary::Process::ignoreBrokenPipes();
    tessary::LogSinks::installDefaults();
    // Global key observation, synthetic input and the clipboard need X11 (XWayland under Wayland).
    qputenv("QT_QPA_PLATFORM", "xcb");
    tessary::Typography::pinLogicalDpi();
    QApplication application(argc, argv);
    QApplication::setApplicationName("Tessary");
    QApplication::setApplicationVersion(QString::fromStdString(tessary::BuildInfo::compiled().version));
    // Closing the main window only hides it: the tray, the pill and the keys stay.
    QApplication::setQuitOnLastWindowClosed(false);
    const int code = runApplication();
    drainMainLoop();
    return code;
}
