#include "Shell/LaunchSequence.h"

#include "App/AppState.h"
#include "App/PermissionsMonitor.h"
#include "App/PolishModelCatalog.h"
#include "Audio/SoundCues.h"
#include "Data/RecordingStore.h"
#include "Delivery/ModelDownloadManager.h"
#include "Delivery/ModelPaths.h"
#include "Dictation/HotkeyManager.h"
#include "Foundation/MainExecutor.h"
#include "Foundation/SettingsStore.h"
#include "Foundation/Task.h"
#include "Pill/PillController.h"
#include "Pill/PillWindow.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Workspace/WindowActivation.h"
#include "Polish/PolishPrompts.h"
#include "Polish/PolishService.h"
#include "Shell/AppDelegate.h"
#include "Shell/LifecycleServices.h"
#include "Shell/LiveEngineActions.h"
#include "Shell/LoginItemManager.h"
#include "Shell/SystemLifecycleObservers.h"
#include "Shell/SystemServices.h"
#include "Speech/ParakeetTranscriber.h"

#include <QPointer>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <utility>

namespace tessary {

namespace {

// Without a stored choice the entry is written off and the desktop is not asked; otherwise the state
// follows the autostart entry.
Async<void> syncLoginItem(QPointer<AppState> state, LoginItemManager* items, bool stored)
{
    const bool enabled = stored && co_await items->statusAsync();
    if (!state) {
        co_return;
    }
    state->setLaunchAtLogin(enabled);
    state->persist();
    state->setIsChangingLoginItem(false);
}

void startLoginItemSync(AppState& state, SystemServices& services, const SettingsStore& defaults)
{
    const bool stored = defaults.contains(LaunchSequence::launchAtLoginKey);
    state.setIsChangingLoginItem(true);
    spawn(mainExecutor(), syncLoginItem(&state, &services.environment().loginItems, stored));
}

void installPill(LaunchSequence::Parts& parts)
{
    auto& pill = parts.pill;
    pill.setEngine(parts.state.actions());
    if (parts.pillWindow) {
        parts.pillWindow->install(pill);
    }
    pill.setRestHidden(parts.state.pillRestHidden());
    if (parts.pillWindow) {
        parts.pillWindow->updateInteractivity();
    }
}

void applyKeySettings(HotkeyManager& hotkeys, const AppState& state)
{
    hotkeys.setPushToTalkKey(state.pushToTalkKey());
    hotkeys.setLockKey(state.lockKey());
    hotkeys.lockEnabled = state.lockKeyEnabled();
    hotkeys.selectionPolishEnabled = state.selectionPolishEnabled();
    // An unknown chord name binds "left-opt"; the stored setting keeps its value.
    hotkeys.setSelectionPolishKey(state.selectionPolishKey());
}

std::shared_ptr<LifecycleServices> lifecycleServices(LaunchSequence::Parts& parts)
{
    auto& services = parts.services;
    return LifecycleServices::live({ services.recorder(), services.polish(), &services.hotkeys(),
        &services.permissions(), parts.updates, parts.fetchRemoteManifest });
}

// The one-time move to the worker engine's model when the previous model is complete on disk; otherwise a
// warm-up of the installed model.
void prepareSpeechModel(SystemServices& services, SettingsStore& defaults)
{
    auto& downloads = services.downloadManager();
    const auto& build = services.environment().build;
    const bool installed = services.transcriber()->isBundleInstalled();
    const bool workerEngine = ParakeetTranscriber::useGGUFPrototype(build);
    if (workerEngine && installed) {
        defaults.set(LaunchSequence::speechMigrationKey, true);
    }
    const LaunchSequence::SpeechMigrationFacts facts { ModelPaths::reviewModelRoot(build).has_value(),
        defaults.boolean("completedOnboarding").value_or(false), workerEngine, installed,
        defaults.boolean(LaunchSequence::speechMigrationKey).value_or(false) };
    if (!LaunchSequence::runsSpeechMigration(facts)) {
        spawn(mainExecutor(), downloads.warmUpIfInstalled());
        return;
    }
    ModelPaths::sweepLegacyParakeetSlugFolder(build);
    const auto models = ModelPaths::root(build);
    if (ModelPaths::looksLikeCompleteParakeetBundle(models / ParakeetTranscriber::bundleFolderName)) {
        downloads.startDownload(
            [store = &defaults] { store->set(LaunchSequence::speechMigrationKey, true); });
    }
}

void schedulePolishWarmUp(SystemServices& services, const AppState& state)
{
    auto order = LaunchSequence::polishWarmUpOrder(state.polishEnabled(), state.selectionPolishEnabled(),
        state.activeStyleOverride().value_or(state.defaultStyle()));
    if (!order.empty()) {
        services.polish()->prepareModesInBackground(order.front(), state.polishEnabled());
    }
}

void installMenuBar(LaunchSequence::Parts& parts, const LaunchWiring::Context& context)
{
    if (!parts.menuBar) {
        return;
    }
    parts.menuBar->setCallbacks(LaunchWiring::menuCallbacks(context, std::move(parts.menuRows)));
    parts.menuBar->setUpdates(parts.updates);
    parts.menuBar->install();
}

void applyTaskbarEntry(const LaunchSequence::Parts& parts)
{
    auto* activation = parts.mainWindow.activation;
    QWidget* window = parts.mainWindow.find ? parts.mainWindow.find() : nullptr;
    if (activation && window) {
        activation->setShownInTaskbar(std::uint32_t(window->winId()), parts.state.showDockIcon());
    }
}

void firstRunOrPill(LaunchSequence::Parts& parts, const LaunchWiring::Context& context)
{
    const bool setupShown = parts.showFirstRun && parts.showFirstRun(LaunchWiring::setupFinished(context));
    if (setupShown) {
        if (parts.orderOutForSetup) {
            parts.orderOutForSetup();
        }
        return;
    }
    if (parts.state.pillVisible() && parts.pillWindow) {
        parts.pillWindow->show();
    }
    const auto& build = parts.services.environment().build;
    if (LaunchSequence::lacksCleanupTier(
            TierManifest::load(ModelPaths::llmRoot(build) / TierManifest::fileName), build)) {
        parts.state.setPane(Pane::models);
        parts.state.showToast(LaunchSequence::noCleanupTierToast);
    }
}

} // namespace

void LaunchSequence::run(AppDelegate& delegate, Parts parts)
{
    auto& state = parts.state;
    auto& services = parts.services;
    parts.notifications.setActivationHandler([target = &delegate](const std::string&, const auto&) {
        target->userNotificationCenterDidReceive();
    });

    delegate.services_ = &services;
    state.setActions(LiveEngineActions::make(state, services));
    startLoginItemSync(state, services, parts.defaults);

    installPill(parts);
    delegate.pill_ = &parts.pill;
    const LaunchWiring::Context context { &state, &parts.pill, parts.setup, parts.mainWindow,
        parts.onboardingCompleted };
    LaunchWiring::installStageSink(services.dictation(), context);
    auto& hotkeys = services.hotkeys();
    LaunchWiring::installHotkeyCallbacks(hotkeys, context);
    applyKeySettings(hotkeys, state);
    if (parts.cues) {
        parts.cues->prepare();
    }
    services.bootstrap();
    if (parts.registerDiagnosticProbes) {
        parts.registerDiagnosticProbes();
    }

    if (parts.session) {
        delegate.lifecycleServices_ = lifecycleServices(parts);
        delegate.lifecycleObservers_ = std::make_unique<SystemLifecycleObservers>(
            *parts.session, state, delegate.pill_, delegate.lifecycleServices_);
    }
    services.environment().recordings.pruneOnceThisLaunch(state.recordingRetention());
    prepareSpeechModel(services, parts.defaults);
    schedulePolishWarmUp(services, state);

    delegate.permissionSubscriptions_ = LaunchWiring::subscribePermissions(services.permissions(), hotkeys);
    LaunchWiring::installStatusChange(hotkeys, context);
    state.setHotkeysPaused(hotkeys.status() != HotkeyManager::Status::active);
    state.actions().setMicrophone(state.microphone());
    state.actions().setKeepMicrophoneReady(state.keepMicrophoneReady());

    installMenuBar(parts, context);
    delegate.menuBar_ = parts.menuBar;
    applyTaskbarEntry(parts);
    firstRunOrPill(parts, context);
}

std::vector<std::string> LaunchSequence::polishWarmUpOrder(
    bool polishEnabled, bool selectionPolishEnabled, WritingStyle style)
{
    if (!polishEnabled) {
        if (selectionPolishEnabled) {
            return { std::string(PolishPrompts::selectionPolishMode) };
        }
        return {};
    }
    std::string primary(rawValue(style));
    std::transform(primary.begin(), primary.end(), primary.begin(),
        [](unsigned char c) { return char(std::tolower(c)); });
    std::vector<std::string> order { primary };
    for (const auto& mode : PolishPrompts::preparedModes()) {
        if (mode != primary) {
            order.push_back(mode);
        }
    }
    return order;
}

bool LaunchSequence::runsSpeechMigration(const SpeechMigrationFacts& facts)
{
    return !facts.reviewModelRoot && facts.completedOnboarding && facts.workerEngine && !facts.installed
        && !facts.migrated;
}

bool LaunchSequence::lacksCleanupTier(const std::optional<TierManifest>& manifest, const BuildInfo& build)
{
    if (!manifest) {
        return true;
    }
    const auto& offered = PolishModelCatalog::availableIDs();
    return std::none_of(
        offered.begin(), offered.end(), [&](const auto& id) { return manifest->isDeployed(id, build); });
}

} // namespace tessary
