#pragma once

#include "Foundation/Async.h"
#include "Maker/RemoteManifest.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessary {

class AudioRecorder;
class HotkeyManager;
class PermissionsMonitor;
class PolishService;
class UpdateController;

// What the lifecycle observers do to the running services: the recorder's readiness, the polish warm-up,
// the dictation keys, the permission checks and the maker's model and notice information. The launch
// binds every one of them to its service; everything runs on the main thread.
struct LifecycleServices {
    // Adds or removes a reason ("sleep", "session", "lock") that keeps the recorder from preparing its idle
    // input, and re-evaluates its readiness.
    std::function<Async<void>(bool suspended, std::string reason)> setReadinessSuspended;
    // Loads the active polish tier and prepares the mode's prompt prefix.
    std::function<Async<bool>(std::optional<std::string> prewarmMode, bool background)> warmActiveTier;
    // Finishes a take still marked active although its key was released meanwhile.
    std::function<void()> clearStuckModifierState;
    // Starts the permission checks afresh: streak 0, a check now and the polling.
    std::function<void()> recheckPermissions;
    // The maker's model manifest; throws when it cannot be fetched.
    std::function<Async<RemoteManifest>()> fetchRemoteManifest;
    // Keeps the manifest as the last one and compares the installed tiers with it.
    std::function<void(RemoteManifest)> applyRemoteManifest;
    std::function<Async<void>()> checkNotices;

    // The running services, each held weakly (the hotkey manager as long as the binding lives); a part
    // that is absent or gone makes its operations do nothing, and a manifest fetch without a client fails.
    struct Parts {
        std::weak_ptr<AudioRecorder> recorder;
        std::weak_ptr<PolishService> polish;
        HotkeyManager* hotkeys = nullptr;
        QPointer<PermissionsMonitor> permissions;
        QPointer<UpdateController> updates;
        // The maker service's manifest (GateClient::fetchRemoteManifest).
        std::function<Async<RemoteManifest>()> fetchRemoteManifest;
    };

    static std::shared_ptr<LifecycleServices> live(Parts parts);
};

} // namespace tessary
