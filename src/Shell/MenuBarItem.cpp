#include "Shell/MenuBarItem.h"

#include "App/AppState.h"
#include "App/PermissionsMonitor.h"
#include "Delivery/ModelDownloadManager.h"
#include "Delivery/TierManifest.h"
#include "Dictation/HotkeyManager.h"
#include "Dictation/HotkeyStatusNotification.h"
#include "Foundation/BuildInfo.h"
#include "Polish/PolishService.h"
#include "Shell/MenuBarIcon.h"
#include "Shell/SystemServices.h"
#include "Speech/GGUFParakeetWorker.h"
#include "Speech/ParakeetTranscriber.h"
#include "Speech/RunningSpeechModel.h"

namespace tessary {

namespace {

// The worker engine names the model its model file holds; the runtime engine runs Parakeet only.
std::string runningSpeechModelName(const BuildInfo& build)
{
    if (!ParakeetTranscriber::useGGUFPrototype(build)) {
        return RunningSpeechModel::parakeetName;
    }
    return RunningSpeechModel::at(GGUFParakeetWorker::modelURL(build)).name;
}

} // namespace

std::optional<DiagnosticsSnapshotSource::ServiceFacts> menuBarServiceFacts(
    const QPointer<SystemServices>& services)
{
    if (!services) {
        return std::nullopt;
    }
    auto& graph = *services;
    const auto& polish = graph.polish();
    const auto& manifest = polish->manifest();
    return DiagnosticsSnapshotSource::ServiceFacts {
        .microphoneMissing = graph.permissions().isMissing(Permission::microphone),
        .accessibilityMissing = graph.permissions().isMissing(Permission::accessibility),
        .hotkeyStatus = graph.hotkeys().status(),
        .speechModelInstalled = graph.transcriber()->isBundleInstalled(),
        .speechModelName = runningSpeechModelName(graph.environment().build),
        .speechModelDownloading = graph.downloadManager().isDownloading(),
        .speechModelCaption = graph.downloadManager().caption(),
        .activeTier = polish->activeTier(),
        .cleanupModelInstalled
        = manifest && manifest->isDeployed(polish->activeTier(), graph.environment().build),
    };
}

MenuBarItem::MenuBarItem(AppState& state, const OnboardingStatus& onboarding, SystemServices& services,
    platform::AccessibilityClient& accessibility, Clock& clock)
    : services_(&services)
    , snapshots_(
          state, onboarding, [this] { return menuBarServiceFacts(services_); },
          services.environment().build.version)
    , permissions_(services.permissions(), accessibility)
    , repair_(state.settings(), clock, permissions_, records_, repairHooks(state, services))
    , controller_(state, onboarding, snapshots_, tray_, clock,
          { .plain = [] { return MenuBarIcon::icon(false); },
              .warning = [](const std::string&) { return MenuBarIcon::icon(true); } })
{
    controller_.setPermissions(&permissions_, &repair_);
    controller_.setWindowActivation(services.environment().windowActivation);
    controller_.follow(&services.permissions(), &PermissionsMonitor::missingPermissionsChanged);
    controller_.follow(&services.downloadManager(), &ModelDownloadManager::phaseChanged);
    controller_.follow(&HotkeyStatusNotification::shared(), &HotkeyStatusNotification::posted);
}

PermissionRepair::Hooks MenuBarItem::repairHooks(AppState& state, SystemServices& services)
{
    return { .showToast = [&state](std::string text) { state.showToast(std::move(text)); },
        .isTakeLive = [this] { return controller_.isTakeLive(); },
        .refreshHotkeys =
            [graph = QPointer(&services)] {
                return graph ? graph->hotkeys().refreshPermissionStatus() : HotkeyManager::Status::inactive;
            },
        .statusChanged = [this] { controller_.refreshStatusPresentation(); } };
}

} // namespace tessary
