#pragma once

#include "Dictation/CaptureLatch.h"
#include "Dictation/HotkeyStatusNotification.h"
#include "Dictation/KeyCaptureGate.h"
#include "Dictation/KeySpec.h"
#include "Foundation/Logger.h"
#include "Platform/Hotkeys/InputTrustProbe.h"
#include "Platform/Hotkeys/KeyEvent.h"
#include "Platform/Hotkeys/KeyEventSource.h"
#include "Platform/Hotkeys/KeyboardLayoutSource.h"
#include "Platform/Hotkeys/LockKeySuppressor.h"

#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tessary {

// Turns global key presses into the dictation's key events: push-to-talk (hold the dictation key to record,
// release it to finish), the hands-free lock (press the lock key while holding the dictation key), Escape
// (cancel a take or its processing) and the selection chord (polish the selected text). It runs no dictation
// itself: it keeps a small state machine of the keys and calls its callbacks. While a take is live it holds
// the lock key back from the focused application. Main thread only; one instance lives for the process.
class HotkeyManager {
public:
    using KeySpec = tessary::KeySpec;
    using CaptureLatch = tessary::CaptureLatch;

    enum class Status { active, needsPermission, inactive };
    // The name of the process-wide notification that the shell posts from onStatusChange.
    static constexpr const char* statusChangedNotification = HotkeyStatusNotification::name;
    enum class LockSuppressionStatus { inactive, active, unavailable };

    // The desktop services the manager works through; all outlive it.
    struct Platform {
        platform::KeyEventSource& keys;
        platform::LockKeySuppressor& suppressor;
        platform::KeyboardLayoutSource& layout;
        platform::InputTrustProbe& trust;
        KeyCaptureGate& captures = KeyCaptureGate::shared();
    };

    explicit HotkeyManager(Platform platform);
    ~HotkeyManager();
    HotkeyManager(const HotkeyManager&) = delete;
    HotkeyManager& operator=(const HotkeyManager&) = delete;

    // Called after `status` changed to a different value.
    std::function<void(Status)> onStatusChange;
    std::function<void()> onStart;
    std::function<void()> onFinish;
    std::function<void()> onCancel;
    std::function<void()> onLock;
    std::function<void()> onLockSuppressionUnavailable;
    // Asked on Escape: is a take in progress that this manager did not start or no longer tracks.
    std::function<bool()> externalRideActive;
    // The selection chord was pressed; returns whether the press was accepted.
    std::function<bool()> onPolishSelection;
    std::function<void()> onSelectionOptionReleased;

    bool lockEnabled = true;
    bool selectionPolishEnabled = true;

    Status status() const { return status_; }
    LockSuppressionStatus lockSuppressionStatus() const { return lockSuppressionStatus_; }
    const KeySpec& pushToTalk() const { return pushToTalk_; }
    const KeySpec& lockKey() const { return lockKey_; }
    const std::string& pushToTalkName() const { return pushToTalkName_; }
    const std::string& lockKeyName() const { return lockKeyName_; }
    const std::optional<std::string>& pushToTalkFallbackNotice() const { return pushToTalkFallbackNotice_; }
    const std::optional<std::string>& lockKeyFallbackNotice() const { return lockKeyFallbackNotice_; }
    const std::string& selectionPolishKey() const { return selectionPolishKey_; }
    bool isInstalled() const { return isInstalled_; }
    bool isLocked() const { return isLocked_; }

    // Once per process: observes layout changes, then arms the listeners.
    void install();
    // Arms or tears down the listeners after a change of input trust; returns the resulting status.
    Status refreshPermissionStatus();
    // Bind by name; a name that cannot be bound falls back to fn (dictation key) or space (lock key) with a
    // notice, and is kept to be tried again after a layout change. Installed listeners are re-armed.
    void setPushToTalkKey(std::string_view name);
    void setLockKey(std::string_view name);
    // Stores one of the selection chord names, "left-opt" for any other name.
    void setSelectionPolishKey(std::string_view name);
    // After wake, a user switch back or an unlock: finishes a take whose key release was missed.
    void clearStuckModifierState();
    // A take ended by another route (the pill's finish, an accepted selection polish); calls nothing.
    void noteRideFinished();
    // A take cancelled by another route; calls nothing and closes the post-take Escape window.
    void noteRideCancelled();
    // The keyboard layout changed: resolves both names again and re-arms when a binding changed.
    void reresolveBindingsForCurrentLayout();

    // The settings key-capture latch of the whole process.
    static QUuid beginCapture(std::function<void()> onCancelled);
    static void endCapture(const QUuid& token);
    // Whether a flags-changed event presses the named selection chord.
    static bool selectionPress(const platform::KeyEvent& event, std::string_view key);

private:
    void arm();
    void teardownListeners();
    void setStatus(Status status);
    void rearmIfInstalled();
    void handleEvent(const platform::KeyEvent& event);
    void handleFlagsChanged(const platform::KeyEvent& event);
    bool handleSelectionChord(const platform::KeyEvent& event);
    void handleModifierPushToTalk(const platform::KeyEvent& event);
    void handleKeyDown(const platform::KeyEvent& event);
    void handleKeyUp(const platform::KeyEvent& event);
    bool handleLockKeyDown(const platform::KeyEvent& event);
    void startTake();
    void emitFinish();
    void emitCancel();
    void endTake();
    bool askExternalRideActive();
    std::optional<std::uint16_t> honouredLockCode() const;
    void installLockSuppressionTapIfNeeded();
    platform::LockKeySuppressor::Decision handleLockSuppressionEvent(const platform::KeyEvent& event);
    void handleLockSuppressionDisabled();
    void scheduleTapRemoval();
    void removeLockSuppressionTap();
    void lockTake();

    Platform platform_;
    Logger log_ { "wordmere", "dictation" };
    QObject mainQueue_;

    Status status_ = Status::inactive;
    LockSuppressionStatus lockSuppressionStatus_ = LockSuppressionStatus::inactive;
    KeySpec pushToTalk_ = KeySpec::modifier(platform::ModifierFlags::function);
    KeySpec lockKey_ = KeySpec::character(49);
    std::string selectionPolishKey_ = "left-opt";
    std::string pushToTalkName_ = "fn";
    std::string lockKeyName_ = "space";
    std::optional<std::string> pushToTalkFallbackNotice_;
    std::optional<std::string> lockKeyFallbackNotice_;
    bool isInstalled_ = false;
    bool deferRearm_ = false;
    bool suppressingLockKeyUp_ = false;
    bool lockSuppressionWarningIssued_ = false;
    bool modifierHeld_ = false;
    bool selectionOptionHeld_ = false;
    bool recordingActive_ = false;
    bool postRideEscWindow_ = false;
    bool isLocked_ = false;
    bool pendingTapRemoval_ = false;
};

} // namespace tessary
