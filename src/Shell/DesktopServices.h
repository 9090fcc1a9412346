#pragma once

#include "App/PermissionsMonitor.h"
#include "Audio/SoundCues.h"
#include "Dictation/AccessibilityTakeTargets.h"
#include "Dictation/PlatformMicrophoneAccess.h"
#include "Dictation/SoundCuePlayer.h"
#include "Insertion/ClipboardPasteInserter.h"
#include "Insertion/InsertionVerifier.h"
#include "Insertion/KeystrokeInserter.h"
#include "Insertion/SelectionCopier.h"
#include "Insertion/SyntheticPasteKeyPoster.h"
#include "Platform/Accessibility/AtspiAccessibilityClient.h"
#include "Platform/Accessibility/DBusAccessibilityStatusWatch.h"
#include "Platform/Clipboard/Clipboard.h"
#include "Platform/Clipboard/XInputClipboardKeyWatch.h"
#include "Platform/GlobalKeys/DisplaySession.h"
#include "Platform/GlobalKeys/KeyObservationReport.h"
#include "Platform/Hotkeys/KeyEventSource.h"
#include "Platform/Hotkeys/X11InputTrustProbe.h"
#include "Platform/Hotkeys/XGrabLockKeySuppressor.h"
#include "Platform/Hotkeys/XkbKeyboardLayoutSource.h"
#include "Platform/Input/SyntheticKeyboard.h"
#include "Platform/Input/XTestSyntheticKeyboard.h"
#include "Platform/Sound/QtCuePlayer.h"
#include "Platform/Speech/UnavailableSpeechRuntime.h"
#include "Platform/Workspace/SystemDesktopSettings.h"
#include "Platform/Workspace/WaylandWorkspace.h"
#include "Platform/Workspace/X11WindowActivation.h"
#include "Platform/Workspace/X11Workspace.h"
#include "Shell/LoginItemManager.h"
#include "Shell/ServicesEnvironment.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

class GateClient;
class HotkeyManager;
class JSONFileStore;
class LLMDownloadManager;
class ReplacementStore;

// The desktop's backends the service graph of the application is made over, and the makers that build its
// services from them. Lives as long as the graph; main thread only.
class DesktopServices {
public:
    // Everything must outlive this object.
    struct Shared {
        AppState& state;
        Clock& clock;
        platform::AudioPlatform& audio;
        JSONFileStore& files;
        VocabStore& vocabulary;
        ReplacementStore& replacements;
        RecordingStore& recordings;
        OnboardingStatus& onboarding;
        // The maker's service the tier archives are requested from.
        const GateClient& gate;
    };

    explicit DesktopServices(Shared shared);
    ~DesktopServices();
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

    // Fails when the display has no clipboard to paste through.
    ServicesEnvironment environment();
    SoundCues& cues() { return cues_; }
    platform::AccessibilityClient& accessibility() { return accessibility_; }
    // The paste inserter; none when the display has no clipboard.
    ClipboardPasteInserter* pasteInserter() { return paste_.get(); }
    // The accessibility reads of the application in front.
    InsertionVerifier& verifier() { return verifier_; }
    // The path the dictation key is observed through, chosen at start from the session.
    const platform::KeyObservationReport& keyObservation() const { return keyObservation_; }
    // The sentence the Settings show on the dictation key's path; none in an X11 session, where the X11
    // display sees every key.
    std::optional<std::string> keyObservationNote() const;

private:
    class CuePlayback final : public SoundCuePlayer {
    public:
        explicit CuePlayback(SoundCues& cues)
            : cues_(cues)
        {
        }
        void play(std::string_view cue) override { cues_.play(cue); }

    private:
        SoundCues& cues_;
    };

    struct DictationSeams;

    std::unique_ptr<DictationCoordinator> makeDictation(SystemServices& services);
    std::unique_ptr<platform::KeyEventSource> makeKeySource();
    // The compositor's own clipboard in a Wayland session that offers it, the X11 one otherwise.
    static std::unique_ptr<platform::Clipboard> makeClipboard();
    // In a Wayland session, the compositor's virtual keyboard where it offers one, else the RemoteDesktop
    // portal's keyboard (started here, so the portal asks the user now); none otherwise.
    static std::unique_ptr<platform::SyntheticKeyboard> makeWaylandKeyboard();

    Shared shared_;
    platform::AtspiAccessibilityClient accessibility_;
    platform::DBusAccessibilityStatusWatch statusWatch_;
    platform::SystemDesktopSettings desktopSettings_;
    platform::X11Workspace workspace_;
    platform::WaylandWorkspace waylandWorkspace_ { workspace_, accessibility_ };
    // In a Wayland session the X11 view names XWayland's windows only; native windows are found through
    // accessibility.
    platform::Workspace& frontmost_
        = platform::DisplaySession::current() == platform::DisplaySession::Kind::wayland
        ? static_cast<platform::Workspace&>(waylandWorkspace_)
        : workspace_;
    platform::X11WindowActivation windowActivation_;
    InsertionVerifier verifier_ { accessibility_, frontmost_ };
    AccessibilityTakeTargets targets_ { verifier_ };
    platform::XTestSyntheticKeyboard keyboard_;
    std::unique_ptr<platform::SyntheticKeyboard> waylandKeyboard_ = makeWaylandKeyboard();
    // Where the paste chord and typed text go: the Wayland keyboard, which reaches every window, where there
    // is one; XTest, which reaches X11 windows, otherwise.
    platform::SyntheticKeyboard& synthetic_ = waylandKeyboard_ ? *waylandKeyboard_ : keyboard_;
    SyntheticPasteKeyPoster pasteKeys_ { synthetic_ };
    std::unique_ptr<platform::Clipboard> clipboard_ = makeClipboard();
    std::unique_ptr<platform::XInputClipboardKeyWatch> keyWatch_ = platform::XInputClipboardKeyWatch::open();
    std::unique_ptr<ClipboardPasteInserter> paste_;
    std::unique_ptr<SelectionCopier> copier_;
    KeystrokeInserter typing_;
    platform::KeyObservationReport keyObservation_;
    std::unique_ptr<platform::KeyEventSource> keys_;
    // The manager the dictation key's global shortcut stands for; null until made.
    HotkeyManager* hotkeys_ = nullptr;
    platform::XGrabLockKeySuppressor suppressor_;
    // Shared with the process-wide layout cache, which letter hotkeys are resolved through.
    std::shared_ptr<platform::XkbKeyboardLayoutSource> layout_
        = std::make_shared<platform::XkbKeyboardLayoutSource>();
    platform::X11InputTrustProbe trust_ { accessibility_ };
    PermissionsMonitor permissions_;
    std::unique_ptr<LLMDownloadManager> llmDownloads_;
    platform::UnavailableSpeechRuntime speechRuntime_;
    platform::QtCuePlayer cuePlayer_;
    SoundCues cues_;
    CuePlayback cuePlayback_ { cues_ };
    PlatformMicrophoneAccess microphone_;
    std::vector<std::unique_ptr<DictationSeams>> seams_;
};

} // namespace tessary
