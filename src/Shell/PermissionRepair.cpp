#include "Shell/PermissionRepair.h"

#include "App/PermissionRecords.h"
#include "Shell/PermissionControl.h"

namespace tessary {

namespace {

double secondsSince1970(Clock::WallTime time)
{
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}

const char* fixKey(Permission permission)
{
    return permission == Permission::microphone ? PermissionRepair::microphoneFixKey
                                                : PermissionRepair::accessibilityFixKey;
}

std::string rearmToast(HotkeyManager::Status status)
{
    switch (status) {
    case HotkeyManager::Status::active:
        return "Dictation keys are listening again";
    case HotkeyManager::Status::needsPermission:
        return "Turn on Accessibility, then the keys restart on their own";
    case HotkeyManager::Status::inactive:
        break;
    }
    return "Couldn’t restart the keys — quit and reopen Tessary";
}

} // namespace

PermissionRepair::PermissionRepair(SettingsStore& defaults, Clock& clock, PermissionControl& permissions,
    PermissionRecords& records, Hooks hooks)
    : defaults_(defaults)
    , clock_(clock)
    , permissions_(permissions)
    , records_(records)
    , hooks_(std::move(hooks))
{
}

PermissionRepair::~PermissionRepair()
{
    followUp_.cancel();
}

void PermissionRepair::rememberFix(const char* key)
{
    defaults_.set(key, secondsSince1970(clock_.wallNow()));
}

void PermissionRepair::fixMicrophone()
{
    rememberFix(microphoneFixKey);
    if (permissions_.microphoneUndetermined()) {
        permissions_.requestAccess(Permission::microphone);
    } else {
        permissions_.openSettings(Permission::microphone);
    }
}

void PermissionRepair::fixAccessibility()
{
    rememberFix(accessibilityFixKey);
    if (defaults_.boolean(accessibilityPromptedKey).value_or(false)) {
        permissions_.openSettings(Permission::accessibility);
        return;
    }
    defaults_.set(accessibilityPromptedKey, true);
    promptAccessibility();
}

void PermissionRepair::promptAccessibility()
{
    permissions_.requestAccess(Permission::accessibility);
    followUp_.cancel();
    followUp_ = spawn(mainExecutor(), [this, alive = std::weak_ptr<int>(lifetime_)]() -> Async<void> {
        co_await clock_.sleepFor(settingsFollowUpDelay);
        if (!alive.expired() && !permissions_.accessibilityTrusted()) {
            permissions_.openSettings(Permission::accessibility);
        }
    });
}

bool PermissionRepair::offersRepair(Permission permission) const
{
    if (!records_.canReset() || !permissions_.isMissing(permission)) {
        return false;
    }
    const double clickedAt = defaults_.real(fixKey(permission)).value_or(0);
    if (clickedAt <= 0) {
        return false;
    }
    return secondsSince1970(clock_.wallNow()) - clickedAt > double(repairOfferDelay.count());
}

void PermissionRepair::repair(Permission permission)
{
    if (hooks_.isTakeLive && hooks_.isTakeLive()) {
        hooks_.showToast("Finish the current dictation first");
        return;
    }
    records_.reset(permission, [this, permission, alive = std::weak_ptr<int>(lifetime_)] {
        if (!alive.expired()) {
            repaired(permission);
        }
    });
}

void PermissionRepair::repaired(Permission permission)
{
    if (permission == Permission::accessibility) {
        defaults_.set(accessibilityPromptedKey, false);
        promptAccessibility();
    } else {
        permissions_.requestAccess(Permission::microphone);
    }
    permissions_.refreshNow();
    hooks_.statusChanged();
}

void PermissionRepair::rearmHotkeys()
{
    if (!hooks_.refreshHotkeys) {
        return;
    }
    hooks_.showToast(rearmToast(hooks_.refreshHotkeys()));
    hooks_.statusChanged();
}

} // namespace tessary
