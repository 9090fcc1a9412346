#include "Shell/DesktopServices.h"

#include "App/AppState.h"
#include "Audio/AudioRecorder.h"
#include "Data/JSONFileStore.h"
#include "Data/RecordingStore.h"
#include "Data/ReplacementStore.h"
#include "Data/VocabStore.h"
#include "Delivery/LLMDownloadManager.h"
#include "Delivery/ModelDownloadManager.h"
#include "Delivery/SegmentedArtifactDownload.h"
#include "Delivery/SpeechModelStatus.h"
#include "Dictation/AudioTakeRecorder.h"
#include "Dictation/DictationCoordinator.h"
#include "Dictation/DownloadManagerSpeechWarmUp.h"
#include "Dictation/HotkeyManager.h"
#include "Dictation/InserterTakeDelivery.h"
#include "Dictation/KeySpec.h"
#include "Dictation/KeyboardLayout.h"
#include "Dictation/ParakeetTakeTranscriber.h"
#include "Dictation/PolishServiceAdapter.h"
#include "Foundation/Logger.h"
#include "Insertion/TextInsertionCoordinator.h"
#include "Maker/GateClient.h"
#include "Platform/Capture/AlsaMicrophoneCapture.h"
#include "Platform/Clipboard/WaylandClipboard.h"
#include "Platform/Clipboard/XcbClipboard.h"
#include "Platform/GlobalKeys/DisplaySession.h"
#include "Platform/GlobalKeys/EvdevKeyDecoder.h"
#include "Platform/GlobalKeys/EvdevKeyEventSource.h"
#include "Platform/GlobalKeys/EvdevKeyboards.h"
#include "Platform/GlobalKeys/GlobalShortcutsKeyEventSource.h"
#include "Platform/GlobalKeys/KeyObservationChoice.h"
#include "Platform/GlobalKeys/RemoteDesktopKeyboard.h"
#include "Platform/Hotkeys/XInputKeyEventSource.h"
#include "Platform/Input/WaylandVirtualKeyboard.h"
#include "Polish/CpuLanguageModelRuntime.h"
#include "Shell/SystemServices.h"
#include "Speech/ParakeetTranscriber.h"

#include <QDBusConnection>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tessary {

// The adapters through which the coordinator reaches the graph's services.
struct DesktopServices::DictationSeams {
    AudioTakeRecorder recorder;
    ParakeetTakeTranscriber transcriber;
    DownloadManagerSpeechWarmUp speechWarmUp;
    InserterTakeDelivery delivery;
    PolishServiceAdapter polish;
};

DesktopServices::DesktopServices(Shared shared)
    : shared_(shared)
    , typing_(synthetic_, verifier_, shared.clock)
    , keys_(makeKeySource())
    , permissions_(shared.audio, accessibility_, statusWatch_, desktopSettings_, shared.clock)
    , llmDownloads_(LLMDownloadManager::live(BuildInfo::compiled(), &shared.files))
    , cues_(cuePlayer_, shared.state)
    , microphone_(shared.audio)
{
    shared.recordings.followWriteHold(shared.files.writeHold());
    if (clipboard_) {
        paste_ = std::make_unique<ClipboardPasteInserter>(
            *clipboard_, keyWatch_.get(), pasteKeys_, verifier_, shared.clock);
        copier_
            = std::make_unique<SelectionCopier>(*clipboard_, *paste_, synthetic_, verifier_, shared.clock);
    }
    cues_.prepare();
    KeyboardLayout::setSource(layout_);
}

DesktopServices::~DesktopServices()
{
    KeyboardLayout::setSource(nullptr);
}

ServicesEnvironment DesktopServices::environment()
{
    if (!paste_) {
        throw std::runtime_error("the display offers no clipboard to paste through");
    }
    auto& state = shared_.state;
    auto& clock = shared_.clock;
    ServicesEnvironment made { state, clock, BuildInfo::compiled(), SpeechModelStatus::shared(),
        *llmDownloads_, permissions_, shared_.vocabulary, shared_.recordings, shared_.onboarding, targets_,
        LoginItemManager::shared() };
    made.tierRequest
        = [gate = shared_.gate](const std::string& tier) { return gate.modelRequest(tier).httpRequest(); };
    made.playCue = [this](std::string_view cue) { cues_.play(cue); };
    made.windowActivation = &windowActivation_;
    made.reset.settlePaste = [this] {
        paste_->finishActiveTransaction();
        paste_->clearLatestDeliveryID();
    };
    made.makeRecorder = [this] {
        return AudioRecorder::create(
            { &shared_.audio, platform::AlsaMicrophoneCapture::maker(), &shared_.clock });
    };
    made.makeTranscriber = [this] {
        ParakeetTranscriber::Dependencies dependencies;
        dependencies.runtime = &speechRuntime_;
        dependencies.clock = &shared_.clock;
        // The application's one service client, so that the speech model comes from where the tiers do.
        dependencies.gate = shared_.gate;
        return ParakeetTranscriber::create(std::move(dependencies));
    };
    made.makeDownloadManager = [this](std::shared_ptr<ParakeetTranscriber> transcriber) {
        return std::make_unique<ModelDownloadManager>(std::move(transcriber),
            SegmentedArtifactDownload::live(), SpeechModelStatus::shared(), shared_.clock);
    };
    made.makeHotkeys = [this] {
        auto hotkeys = std::make_unique<HotkeyManager>(
            HotkeyManager::Platform { *keys_, suppressor_, *layout_, trust_ });
        hotkeys_ = hotkeys.get();
        return hotkeys;
    };
    made.makeInserter
        = [this] { return std::make_shared<TextInsertionCoordinator>(verifier_, *paste_, typing_); };
    made.polishEngine = [this] {
        std::shared_ptr<Clock> clock(std::shared_ptr<Clock>(), &shared_.clock);
        return MLXPolishEngine::Dependencies { std::make_shared<CpuLanguageModelRuntime>(),
            CpuLanguageModelRuntime::tokenizerFacility(), nullptr, {}, std::nullopt, std::move(clock) };
    };
    made.makeDictation = [this](SystemServices& services) { return makeDictation(services); };
    return made;
}

std::optional<std::string> DesktopServices::keyObservationNote() const
{
    if (keyObservation_.path == platform::KeyObservationReport::Path::x11
        && keyObservation_.dictationKeyEverywhere)
        return std::nullopt;
    return keyObservation_.summary;
}

std::unique_ptr<platform::KeyEventSource> DesktopServices::makeKeySource()
{
    using Path = platform::KeyObservationReport::Path;
    const bool wayland = platform::DisplaySession::current() == platform::DisplaySession::Kind::wayland;
    auto bus = QDBusConnection::sessionBus();
    const bool portal = wayland && platform::GlobalShortcutsKeyEventSource::isOffered(bus);
    auto keyboards = wayland && !portal ? platform::EvdevKeyboards::openReadable() : std::vector<int>();
    keyObservation_ = platform::KeyObservationChoice::choose({ wayland, portal, !keyboards.empty() });
    Logger("wordmere", "dictation").info("dictation key: {}", keyObservation_.summary);
    switch (keyObservation_.path) {
    case Path::globalShortcutsPortal:
        return std::make_unique<platform::GlobalShortcutsKeyEventSource>(bus, [this] {
            return (hotkeys_ ? hotkeys_->pushToTalk() : KeySpec::modifier(platform::ModifierFlags::function))
                .stroke();
        });
    case Path::evdev:
        return std::make_unique<platform::EvdevKeyEventSource>(
            std::move(keyboards), platform::EvdevKeyDecoder::defaultLayout());
    case Path::x11:
        break;
    }
    return std::make_unique<platform::XInputKeyEventSource>(
        std::string(), keyboard_.sessionCount(), keyboard_.eventSourceDevice());
}

std::unique_ptr<platform::Clipboard> DesktopServices::makeClipboard()
{
    if (platform::DisplaySession::current() == platform::DisplaySession::Kind::wayland) {
        if (auto clipboard = platform::WaylandClipboard::open()) {
            Logger("wordmere", "clipboard").info("clipboard: the compositor's, through data-control");
            return clipboard;
        }
        Logger("wordmere", "clipboard").info("clipboard: the X11 one, bridged by the compositor");
    }
    return platform::XcbClipboard::open();
}

std::unique_ptr<platform::SyntheticKeyboard> DesktopServices::makeWaylandKeyboard()
{
    if (platform::DisplaySession::current() != platform::DisplaySession::Kind::wayland) {
        return nullptr;
    }
    const Logger log("wordmere", "insertion");
    if (auto keyboard = platform::WaylandVirtualKeyboard::open()) {
        log.info("synthetic keys: the compositor's virtual keyboard");
        return keyboard;
    }
    auto bus = QDBusConnection::sessionBus();
    if (platform::RemoteDesktopKeyboard::isOffered(bus)) {
        log.info("synthetic keys: the remote desktop portal's keyboard");
        auto keyboard = std::make_unique<platform::RemoteDesktopKeyboard>(bus);
        keyboard->start();
        return keyboard;
    }
    log.info("synthetic keys: XTest, which reaches X11 windows only");
    return nullptr;
}

std::unique_ptr<DictationCoordinator> DesktopServices::makeDictation(SystemServices& services)
{
    auto& seams = *seams_.emplace_back(new DictationSeams { AudioTakeRecorder(services.recorder()),
        ParakeetTakeTranscriber(services.transcriber()),
        DownloadManagerSpeechWarmUp(services.downloadManager()),
        InserterTakeDelivery(services.inserter(), *paste_, *copier_),
        PolishServiceAdapter(services.polish()) });
    return std::make_unique<DictationCoordinator>(DictationCoordinator::Services { seams.recorder,
        services.levelMeter(), seams.transcriber, seams.speechWarmUp, SpeechModelStatus::shared(), targets_,
        seams.delivery, seams.polish, microphone_, cuePlayback_, shared_.vocabulary, shared_.replacements,
        shared_.recordings, shared_.clock });
}

} // namespace tessary
