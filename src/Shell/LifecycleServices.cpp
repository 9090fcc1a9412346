#include "Shell/LifecycleServices.h"

#include "App/PermissionsMonitor.h"
#include "Audio/AudioRecorder.h"
#include "Dictation/HotkeyManager.h"
#include "Maker/UpdateController.h"
#include "Polish/PolishService.h"

#include <stdexcept>
#include <utility>

namespace tessary {

std::shared_ptr<LifecycleServices> LifecycleServices::live(Parts parts)
{
    auto shared = std::make_shared<Parts>(std::move(parts));
    return std::make_shared<LifecycleServices>(LifecycleServices {
        .setReadinessSuspended = [shared](bool suspended, std::string reason) -> Async<void> {
            if (auto recorder = shared->recorder.lock()) {
                co_await recorder->setReadinessSuspended(suspended, std::move(reason));
            }
        },
        .warmActiveTier = [shared](std::optional<std::string> mode, bool background) -> Async<bool> {
            auto polish = shared->polish.lock();
            if (!polish) {
                co_return false;
            }
            co_return co_await polish->warmActiveTier(std::move(mode), background);
        },
        .clearStuckModifierState =
            [shared] {
                if (shared->hotkeys) {
                    shared->hotkeys->clearStuckModifierState();
                }
            },
        .recheckPermissions =
            [shared] {
                if (shared->permissions) {
                    shared->permissions->handleApplicationActivated();
                }
            },
        .fetchRemoteManifest = [shared]() -> Async<RemoteManifest> {
            if (!shared->fetchRemoteManifest) {
                throw std::runtime_error("no maker service client");
            }
            co_return co_await shared->fetchRemoteManifest();
        },
        .applyRemoteManifest =
            [shared](RemoteManifest manifest) {
                if (shared->updates) {
                    shared->updates->setLastRemoteManifest(std::move(manifest));
                    shared->updates->refreshModelDiff();
                }
            },
        .checkNotices = [shared]() -> Async<void> {
            if (shared->updates) {
                co_await shared->updates->checkNotices();
            }
        },
    });
}

} // namespace tessary
