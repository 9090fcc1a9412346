#pragma once

#include "App/Permission.h"
#include "Dictation/HotkeyManager.h"
#include "Foundation/Clock.h"
#include "Foundation/SettingsStore.h"
#include "Foundation/Task.h"

#include <functional>
#include <memory>
#include <string>

namespace tessary {

class PermissionControl;
class PermissionRecords;

// The tray's fix and repair actions for the two grants and the dictation keys. A fix remembers when it was
// chosen; once a grant is still off more than 20 seconds after that, and the system keeps a record that can
// be cleared, the menu offers a repair that clears the record and asks again. Main thread only.
class PermissionRepair {
public:
    static constexpr const char* microphoneFixKey = "wm.micFixClickedAt";
    static constexpr const char* accessibilityFixKey = "wm.axFixClickedAt";
    static constexpr const char* accessibilityPromptedKey = "wm.axPrompted";
    static constexpr std::chrono::seconds repairOfferDelay { 20 };
    static constexpr std::chrono::milliseconds settingsFollowUpDelay { 800 };

    struct Hooks {
        std::function<void(std::string)> showToast;
        // A dictation take is recording.
        std::function<bool()> isTakeLive;
        // Re-arms the key listeners as far as the grants allow and says how they stand.
        std::function<HotkeyManager::Status()> refreshHotkeys;
        // The tray's icon and tooltip should be read again.
        std::function<void()> statusChanged;
    };

    PermissionRepair(SettingsStore& defaults, Clock& clock, PermissionControl& permissions,
        PermissionRecords& records, Hooks hooks);
    ~PermissionRepair();

    // "Turn on Microphone access…"
    void fixMicrophone();
    // "Turn on Accessibility…"
    void fixAccessibility();
    // Whether the menu shows the repair rows for the grant now.
    bool offersRepair(Permission permission) const;
    void repair(Permission permission);
    // "Restart dictation keys"
    void rearmHotkeys();

private:
    void rememberFix(const char* key);
    // Shows the system's trust prompt, then the settings 0.8 s later if trust is still missing.
    void promptAccessibility();
    void repaired(Permission permission);

    SettingsStore& defaults_;
    Clock& clock_;
    PermissionControl& permissions_;
    PermissionRecords& records_;
    Hooks hooks_;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
    Task<void> followUp_;
};

} // namespace tessary
