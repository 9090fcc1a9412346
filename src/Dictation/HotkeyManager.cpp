#include "Dictation/HotkeyManager.h"

#include "Dictation/BindingFallbackNotice.h"
#include "Dictation/KeyCodes.h"
#include "Dictation/KeyboardLayout.h"
#include "Dictation/SelectionChord.h"

#include <QMetaObject>

#include <utility>

namespace tessary {
namespace {

using platform::KeyEvent;
using platform::LockKeySuppressor;
using platform::ModifierFlags;

void call(const std::function<void()>& callback)
{
    if (callback)
        callback();
}

} // namespace

HotkeyManager::HotkeyManager(Platform platform)
    : platform_(platform)
{
}

HotkeyManager::~HotkeyManager()
{
    if (isInstalled_) {
        platform_.layout.setChangeHandler(nullptr);
        platform_.keys.stopListening();
    }
    if (platform_.suppressor.isInstalled())
        platform_.suppressor.remove();
}

void HotkeyManager::install()
{
    if (isInstalled_)
        return;
    isInstalled_ = true;
    platform_.layout.setChangeHandler([this] { reresolveBindingsForCurrentLayout(); });
    arm();
}

HotkeyManager::Status HotkeyManager::refreshPermissionStatus()
{
    if (!isInstalled_) {
        install();
    } else if (!platform_.trust.isTrusted()) {
        teardownListeners();
        setStatus(Status::needsPermission);
    } else if (status_ != Status::active) {
        teardownListeners();
        arm();
    }
    return status_;
}

void HotkeyManager::arm()
{
    if (!platform_.trust.isTrusted()) {
        setStatus(Status::needsPermission);
        log_.info("hotkeys not armed: Accessibility is not granted (status=needsPermission)");
        return;
    }
    platform_.keys.startListening([this](const KeyEvent& event) { handleEvent(event); });
    setStatus(Status::active);
}

void HotkeyManager::teardownListeners()
{
    platform_.keys.stopListening();
    removeLockSuppressionTap();
    if (recordingActive_)
        emitFinish();
    modifierHeld_ = false;
    selectionOptionHeld_ = false;
    isLocked_ = false;
}

void HotkeyManager::setStatus(Status status)
{
    if (status == status_)
        return;
    status_ = status;
    if (onStatusChange)
        onStatusChange(status);
}

void HotkeyManager::rearmIfInstalled()
{
    if (!isInstalled_ || deferRearm_)
        return;
    teardownListeners();
    arm();
}

void HotkeyManager::setPushToTalkKey(std::string_view name)
{
    pushToTalkName_ = std::string(name);
    if (const auto binding = KeySpec::parse(pushToTalkName_)) {
        pushToTalk_ = *binding;
        pushToTalkFallbackNotice_.reset();
    } else {
        pushToTalk_ = KeySpec::modifier(ModifierFlags::function);
        pushToTalkFallbackNotice_ = bindingFallbackNotice("Push-to-talk", pushToTalkName_, "fn");
        log_.error("push-to-talk key \"{}\" is not resolvable on the current keyboard layout — reset to fn",
            pushToTalkName_);
    }
    rearmIfInstalled();
}

void HotkeyManager::setLockKey(std::string_view name)
{
    lockKeyName_ = std::string(name);
    if (const auto binding = KeySpec::parse(lockKeyName_)) {
        lockKey_ = *binding;
        lockKeyFallbackNotice_.reset();
    } else {
        lockKey_ = KeySpec::character(KeyCodes::space);
        lockKeyFallbackNotice_ = bindingFallbackNotice("Lock", lockKeyName_, "space");
        log_.error("lock key \"{}\" is not resolvable on the current keyboard layout — reset to space",
            lockKeyName_);
    }
    rearmIfInstalled();
}

void HotkeyManager::setSelectionPolishKey(std::string_view name)
{
    selectionPolishKey_ = SelectionChord::normalized(name);
}

void HotkeyManager::reresolveBindingsForCurrentLayout()
{
    KeyboardLayout::reset();
    const auto previousPushToTalk = pushToTalk_;
    const auto previousLockKey = lockKey_;
    deferRearm_ = true;
    setPushToTalkKey(std::string(pushToTalkName_));
    setLockKey(std::string(lockKeyName_));
    deferRearm_ = false;
    if (pushToTalk_ == previousPushToTalk && lockKey_ == previousLockKey)
        return;
    log_.info("keyboard layout changed — hotkeys re-resolved and re-armed");
    if (isInstalled_) {
        teardownListeners();
        arm();
    }
}

void HotkeyManager::clearStuckModifierState()
{
    if (!modifierHeld_ && !recordingActive_)
        return;
    modifierHeld_ = false;
    if (recordingActive_)
        emitFinish();
    log_.info("cleared stuck modifier/recording state after sleep or user switch");
}

void HotkeyManager::noteRideFinished()
{
    endTake();
    postRideEscWindow_ = true;
}

void HotkeyManager::noteRideCancelled()
{
    endTake();
    postRideEscWindow_ = false;
}

QUuid HotkeyManager::beginCapture(std::function<void()> onCancelled)
{
    return KeyCaptureGate::shared().begin(std::move(onCancelled));
}

void HotkeyManager::endCapture(const QUuid& token)
{
    KeyCaptureGate::shared().end(token);
}

bool HotkeyManager::selectionPress(const KeyEvent& event, std::string_view key)
{
    return SelectionChord::isPress(event, key);
}

void HotkeyManager::handleEvent(const KeyEvent& event)
{
    if (platform_.captures.suppressesLiveHotkeys())
        return;
    switch (event.kind) {
    case KeyEvent::Kind::flagsChanged:
        handleFlagsChanged(event);
        break;
    case KeyEvent::Kind::keyDown:
        handleKeyDown(event);
        break;
    case KeyEvent::Kind::keyUp:
        handleKeyUp(event);
        break;
    }
}

void HotkeyManager::handleFlagsChanged(const KeyEvent& event)
{
    if (SelectionChord::isReleased(event.flags, selectionPolishKey_)) {
        if (selectionOptionHeld_)
            call(onSelectionOptionReleased);
        selectionOptionHeld_ = false;
    }
    if (handleSelectionChord(event))
        return;
    if (pushToTalk_.isModifier() && !selectionOptionHeld_)
        handleModifierPushToTalk(event);
}

bool HotkeyManager::handleSelectionChord(const KeyEvent& event)
{
    if (!selectionPolishEnabled || SelectionChord::yieldsTo(pushToTalk_, selectionPolishKey_))
        return false;
    if (!selectionPress(event, selectionPolishKey_) || selectionOptionHeld_ || recordingActive_ || isLocked_)
        return false;
    if (!onPolishSelection || !onPolishSelection())
        return false;
    selectionOptionHeld_ = true;
    return true;
}

void HotkeyManager::handleModifierPushToTalk(const KeyEvent& event)
{
    const bool held = event.flags.contains(pushToTalk_.flags());
    if (held && !modifierHeld_) {
        modifierHeld_ = true;
        if (isLocked_) {
            emitFinish();
            modifierHeld_ = false;
        } else if (!recordingActive_) {
            startTake();
        }
    } else if (!held && modifierHeld_) {
        modifierHeld_ = false;
        if (!isLocked_)
            emitFinish();
    }
}

void HotkeyManager::handleKeyDown(const KeyEvent& event)
{
    if (event.keyCode == KeyCodes::escape) {
        const bool external = askExternalRideActive();
        if (recordingActive_ || postRideEscWindow_ || external) {
            emitCancel();
            return;
        }
    }
    if (handleLockKeyDown(event))
        return;
    if (!pushToTalk_.isCharacter() || event.keyCode != pushToTalk_.code())
        return;
    if (isLocked_)
        emitFinish();
    else if (!recordingActive_)
        startTake();
}

bool HotkeyManager::handleLockKeyDown(const KeyEvent& event)
{
    const auto lockCode = honouredLockCode();
    if (!lockEnabled || !recordingActive_ || isLocked_ || lockCode != event.keyCode)
        return false;
    if (lockSuppressionStatus_ == LockSuppressionStatus::active) {
        lockTake();
    } else if (!lockSuppressionWarningIssued_) {
        lockSuppressionWarningIssued_ = true;
        call(onLockSuppressionUnavailable);
    }
    return true;
}

void HotkeyManager::handleKeyUp(const KeyEvent& event)
{
    if (pushToTalk_.isCharacter() && event.keyCode == pushToTalk_.code() && !isLocked_)
        emitFinish();
}

void HotkeyManager::lockTake()
{
    suppressingLockKeyUp_ = true;
    isLocked_ = true;
    call(onLock);
}

void HotkeyManager::startTake()
{
    recordingActive_ = true;
    postRideEscWindow_ = false;
    lockSuppressionWarningIssued_ = false;
    installLockSuppressionTapIfNeeded();
    call(onStart);
}

void HotkeyManager::emitFinish()
{
    if (!recordingActive_)
        return;
    recordingActive_ = false;
    postRideEscWindow_ = true;
    isLocked_ = false;
    endTake();
    call(onFinish);
}

void HotkeyManager::emitCancel()
{
    const bool wasRecording = recordingActive_;
    const bool windowOpen = postRideEscWindow_;
    const bool external = askExternalRideActive();
    if (!wasRecording && !windowOpen && !external)
        return;
    postRideEscWindow_ = false;
    if (recordingActive_)
        endTake();
    call(onCancel);
}

void HotkeyManager::endTake()
{
    recordingActive_ = false;
    isLocked_ = false;
    if (suppressingLockKeyUp_)
        pendingTapRemoval_ = true;
    else
        removeLockSuppressionTap();
}

bool HotkeyManager::askExternalRideActive()
{
    return externalRideActive && externalRideActive();
}

std::optional<std::uint16_t> HotkeyManager::honouredLockCode() const
{
    if (!lockKey_.isCharacter())
        return std::nullopt;
    // A lock on the dictation key itself would lock every take on the held key's first auto-repeat.
    if (pushToTalk_.isCharacter() && pushToTalk_.code() == lockKey_.code())
        return std::nullopt;
    return lockKey_.code();
}

void HotkeyManager::installLockSuppressionTapIfNeeded()
{
    if (platform_.suppressor.isInstalled()) {
        pendingTapRemoval_ = false;
        return;
    }
    lockSuppressionStatus_ = LockSuppressionStatus::unavailable;
    const auto lockCode = honouredLockCode();
    if (!lockEnabled || !lockCode || !platform_.trust.isTrusted())
        return;
    const auto heldWith = pushToTalk_.isModifier() ? pushToTalk_.flags() : ModifierFlags {};
    const bool created = platform_.suppressor.install(
        *lockCode, heldWith, [this](const KeyEvent& event) { return handleLockSuppressionEvent(event); },
        [this] { handleLockSuppressionDisabled(); });
    if (created && platform_.suppressor.isEnabled())
        lockSuppressionStatus_ = LockSuppressionStatus::active;
}

LockKeySuppressor::Decision HotkeyManager::handleLockSuppressionEvent(const KeyEvent& event)
{
    const auto lockCode = honouredLockCode();
    if (event.kind == KeyEvent::Kind::flagsChanged || lockCode != event.keyCode
        || lockSuppressionStatus_ != LockSuppressionStatus::active)
        return LockKeySuppressor::Decision::pass;
    const bool down = event.kind == KeyEvent::Kind::keyDown;
    if (suppressingLockKeyUp_) {
        if (!down) {
            suppressingLockKeyUp_ = false;
            if (pendingTapRemoval_)
                scheduleTapRemoval();
        }
        return LockKeySuppressor::Decision::swallow;
    }
    if (!down || !lockEnabled || !recordingActive_ || isLocked_)
        return LockKeySuppressor::Decision::pass;
    lockTake();
    return LockKeySuppressor::Decision::swallow;
}

void HotkeyManager::handleLockSuppressionDisabled()
{
    if (platform_.suppressor.isInstalled() && platform_.suppressor.enable()) {
        lockSuppressionStatus_ = LockSuppressionStatus::active;
        return;
    }
    lockSuppressionStatus_ = LockSuppressionStatus::unavailable;
    suppressingLockKeyUp_ = false;
    if (pendingTapRemoval_)
        scheduleTapRemoval();
    if (recordingActive_ && honouredLockCode() && !lockSuppressionWarningIssued_) {
        lockSuppressionWarningIssued_ = true;
        call(onLockSuppressionUnavailable);
    }
}

void HotkeyManager::scheduleTapRemoval()
{
    QMetaObject::invokeMethod(
        &mainQueue_,
        [this] {
            if (pendingTapRemoval_)
                removeLockSuppressionTap();
        },
        Qt::QueuedConnection);
}

void HotkeyManager::removeLockSuppressionTap()
{
    if (platform_.suppressor.isInstalled())
        platform_.suppressor.remove();
    suppressingLockKeyUp_ = false;
    lockSuppressionWarningIssued_ = false;
    pendingTapRemoval_ = false;
    lockSuppressionStatus_ = LockSuppressionStatus::inactive;
}

} // namespace tessary
