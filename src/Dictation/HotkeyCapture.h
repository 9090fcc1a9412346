#pragma once

#include "Dictation/CaptureEvent.h"
#include "Dictation/CaptureEventSource.h"
#include "Dictation/KeyCaptureGate.h"
#include "Platform/Hotkeys/ModifierFlags.h"

#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tessary {

// Records one key or one modifier combination from the keyboard for a key setting. While it listens it
// holds a capture session of the hotkey manager, so the live hotkeys stay silent; every key press that
// reaches the application is swallowed. Each candidate name is checked by the owner's validator: a refusal
// is shown in `rejection` and the capture keeps listening, an accepted name ends the capture and goes to
// the receiver. Escape, a click, the window or the application losing focus, a newer capture session and
// the session's expiry end it without a name. Main thread only.
class HotkeyCapture : public QObject {
    Q_OBJECT

public:
    // Returns a refusal text, or none to accept the name.
    using Validator = std::function<std::optional<std::string>(const std::string&)>;
    using Receiver = std::function<void(const std::string&)>;

    // The flags a combination is made of: fn, command, option, control and shift (caps lock is outside).
    static constexpr platform::ModifierFlags comboMask { 0x9E0000 };

    static constexpr std::string_view characterKeyText
        = "Pick Right Ctrl or a modifier key — character keys would type into your apps";
    static constexpr std::string_view shiftAndCapsText
        = "Shift and caps lock fire while you type — pick Right "
          "Ctrl, Super, Alt, Ctrl or F13-F15 (Shift works "
          "inside a combo)";
    static constexpr std::string_view capsLockText
        = "Caps lock toggles while you type — it can’t hold a dictation";
    static constexpr std::string_view combinationText
        = "Combos can only mix Right Ctrl, Super, Alt, Ctrl and "
          "Shift — character keys would type into your apps";
    static constexpr std::string_view lockText
        = "The lock key needs a regular key (like space) — modifier keys can’t lock hands-free";

    explicit HotkeyCapture(CaptureEventSource& events, KeyCaptureGate& gate = KeyCaptureGate::shared(),
        QObject* parent = nullptr);
    ~HotkeyCapture() override;
    HotkeyCapture(const HotkeyCapture&) = delete;
    HotkeyCapture& operator=(const HotkeyCapture&) = delete;

    bool listening() const { return listening_; }
    // Why the last candidate was refused; cleared when a capture starts and when it stops.
    const std::optional<std::string>& rejection() const { return rejection_; }
    // The chord name of the modifiers gathered so far in combination mode; none while none is held.
    const std::optional<std::string>& comboPreview() const { return comboPreview_; }

    // Starts a capture; ignored while one listens. In combination mode modifier presses gather into a chord
    // committed when the last one is released; otherwise each modifier press is a candidate of its own.
    void begin(Validator validate, bool captureCombos, Receiver onCapture);
    // Ends the capture without a name; safe when idle.
    void stop();

    // The name of the modifier key that went down in a flags-changed event; none for a release.
    static std::optional<std::string> modifierName(const CaptureEvent& event);
    // The name of the key of a key-down event: a named key or F-key, else the character it types
    // upper-cased, else what it types as it is, or "key".
    static std::string keyName(const CaptureEvent& event);
    static std::optional<std::string> pushToTalkRejection(std::string_view name);
    static std::optional<std::string> lockKeyRejection(std::string_view name);

Q_SIGNALS:
    // `listening`, `rejection` or `comboPreview` changed.
    void changed();

private:
    void handle(const CaptureEvent& event);
    void handleComboFlagsChanged(const CaptureEvent& event);
    void finish(const std::string& name);
    void abandon();
    void removeMonitor();

    CaptureEventSource& events_;
    KeyCaptureGate& gate_;
    bool listening_ = false;
    std::optional<std::string> rejection_;
    std::optional<std::string> comboPreview_;
    bool captureCombos_ = false;
    platform::ModifierFlags comboAccumulated_;
    std::optional<CaptureEventSource::Token> monitor_;
    std::optional<QUuid> captureToken_;
    Receiver onCapture_;
    Validator validate_;
};

} // namespace tessary
