#pragma once

#include "Components/KitContainer.h"
#include "Dictation/HotkeyCapture.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

class AppState;
class CaptureEventSource;
class DictationKeyRow;
class FrameTicker;
class KeyCaptureGate;
class ListeningKbdChip;
class SelChip;
class SettingsRow;
class ValueChipMenu;
class WMToggle;

// What the Dictation page works with besides the state.
struct DictationPageServices {
    CaptureEventSource& captureEvents;
    // The names of the input devices in the system's order. Blocks while the system answers; called on a
    // worker thread, possibly after the page is gone.
    std::function<std::vector<std::string>()> inputDeviceNames;
    KeyCaptureGate& captureGate;
    // Under a Wayland compositor: which path the dictation key is observed through and what is missing, one
    // sentence; none in an X11 session.
    std::function<std::optional<std::string>()> keyObservationNote;
};

// The main window's Dictation page: the push-to-talk key, the hands-free lock key and its switch, the
// microphone, the pill's visibility and rest behaviour, and the sound cues. Each control writes its setting
// on the state, then calls the matching command. The two keys are recorded with key captures that stop
// when the page hides; a key name the layout cannot bind is stored as chosen, and the row says which key
// the hotkey manager uses instead.
class DictationView : public KitContainer {
    Q_OBJECT

public:
    DictationView(
        FrameTicker& ticker, AppState& state, DictationPageServices services, QWidget* parent = nullptr);

    HotkeyCapture& pttRecorder() { return pttRec_; }
    HotkeyCapture& lockRecorder() { return lockRec_; }
    const std::vector<std::string>& micOptions() const { return micOptions_; }
    const std::optional<std::string>& pttFallbackNotice() const { return pttFallbackNotice_; }
    const std::optional<std::string>& lockFallbackNotice() const { return lockFallbackNotice_; }

    DictationKeyRow& pttRow() const { return *pttRow_; }
    DictationKeyRow& lockRow() const { return *lockRow_; }
    SelChip& pttChange() const { return *pttChange_; }
    SelChip& lockChange() const { return *lockChange_; }
    // The key chip of a row as shown now: the stored key's chip, or the listening chip.
    // The text of a row's key chip, or none while the row's capture listens.
    std::optional<QString> pttChipText() const;
    std::optional<QString> lockChipText() const;
    ListeningKbdChip* pttListeningChip() const;
    ValueChipMenu& micChip() const { return *micChip_; }
    WMToggle& lockToggle() const { return *lockToggle_; }
    WMToggle& pillToggle() const { return *pillToggle_; }
    WMToggle& restHiddenToggle() const { return *restHiddenToggle_; }
    WMToggle& soundsToggle() const { return *soundsToggle_; }

    // Refills the microphone list from the input devices, listed on a worker thread.
    void refreshMics();
    void startPTT();
    void startLock();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class KeyChipSlot;

    QWidget* buildKeysCard();
    QWidget* buildPillCard();
    std::optional<std::string> pushToTalkRefusal(const std::string& name) const;
    std::optional<std::string> lockRefusal(const std::string& name) const;
    void pushToTalkCaptured(const std::string& name);
    void lockCaptured(const std::string& name);
    void showRows();

    FrameTicker& ticker_;
    AppState& state_;
    DictationPageServices services_;
    HotkeyCapture pttRec_;
    HotkeyCapture lockRec_;
    std::vector<std::string> micOptions_;
    std::optional<std::string> pttFallbackNotice_;
    std::optional<std::string> lockFallbackNotice_;

    DictationKeyRow* pttRow_ = nullptr;
    DictationKeyRow* lockRow_ = nullptr;
    KeyChipSlot* pttChip_ = nullptr;
    KeyChipSlot* lockChip_ = nullptr;
    SelChip* pttChange_ = nullptr;
    SelChip* lockChange_ = nullptr;
    ValueChipMenu* micChip_ = nullptr;
    WMToggle* lockToggle_ = nullptr;
    WMToggle* pillToggle_ = nullptr;
    WMToggle* restHiddenToggle_ = nullptr;
    WMToggle* soundsToggle_ = nullptr;
};

} // namespace tessary
