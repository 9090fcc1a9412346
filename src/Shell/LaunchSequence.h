#pragma once

#include "App/WritingStyle.h"
#include "Delivery/TierManifest.h"
#include "Foundation/Async.h"
#include "Foundation/BuildInfo.h"
#include "Maker/RemoteManifest.h"
#include "Shell/LaunchWiring.h"
#include "Shell/MenuBarController.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

namespace platform {
class NotificationCenter;
class SystemSession;
} // namespace platform

class AppDelegate;
class AppState;
class PillController;
class PillWindow;
class SettingsStore;
class SoundCues;
class SystemServices;
class UpdateController;

// The application's start, once per process, after the single-instance check: builds the command table,
// wires the pill, the keys, the system observers and the tray together and ends with the first-run flow or
// the pill, in an order later steps rely on: the live command table exists before the pill gets it, every
// key callback is set before the services' bootstrap arms the listeners, the pill exists before the
// lifecycle observers capture it, and the tray is installed before the first-run decision. Main thread only.
namespace LaunchSequence {

inline constexpr const char* speechMigrationKey = "wm.q6SpeechMigrationCompleted";
inline constexpr const char* launchAtLoginKey = "wm.launchAtLogin";
inline constexpr const char* noCleanupTierToast = "Download D1 Azu to enable cleanup.";

// What the launch works on. The application fills it with the live objects, which must outlive the
// delegate; absent optional parts skip their step.
struct Parts {
    AppState& state;
    SystemServices& services;
    SettingsStore& defaults;
    platform::NotificationCenter& notifications;
    // The pill controller of the process, and the window it is installed into.
    PillController& pill;
    PillWindow* pillWindow = nullptr;
    SoundCues* cues = nullptr;
    LaunchWiring::SetupWindow setup;
    LaunchWiring::MainWindow mainWindow;
    // Asks once for notification permission after setup finished.
    std::function<Async<void>()> onboardingCompleted = []() -> Async<void> { co_return; };
    // The lifecycle observers listen here; the update controller refreshes the model comparison and notices.
    platform::SystemSession* session = nullptr;
    UpdateController* updates = nullptr;
    std::function<Async<RemoteManifest>()> fetchRemoteManifest;
    // The tray; the launch binds its page openers, style choice and live-take question over `menuRows`.
    MenuBarController* menuBar = nullptr;
    MenuBarController::Callbacks menuRows;
    // Registers the diagnostic probes when the build asks for them.
    std::function<void()> registerDiagnosticProbes;
    // Presents the setup window unless setup was completed, with its hand-over; true when it did.
    std::function<bool(std::function<void()> onFinish)> showFirstRun;
    // Takes every window but the setup window (and full-screen ones) off the screen.
    std::function<void()> orderOutForSetup;
};

// The whole launch; the delegate keeps what lives on.
void run(AppDelegate& delegate, Parts parts);

// The modes the polish service prepares in the background, in order; empty when neither polishing nor
// selection polish is on. `style` is the writing style in use (the override, else the default).
std::vector<std::string> polishWarmUpOrder(
    bool polishEnabled, bool selectionPolishEnabled, WritingStyle style);

// The facts the one-time speech-model migration is decided on.
struct SpeechMigrationFacts {
    bool reviewModelRoot = false;
    bool completedOnboarding = false;
    bool workerEngine = false;
    bool installed = false;
    bool migrated = false;
};
bool runsSpeechMigration(const SpeechMigrationFacts& facts);

// No offered cleanup tier is deployed by the manifest (none: none is).
bool lacksCleanupTier(const std::optional<TierManifest>& manifest, const BuildInfo& build);

} // namespace LaunchSequence

} // namespace tessary
