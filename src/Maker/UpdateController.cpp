#include "Maker/UpdateController.h"

#include "Delivery/ModelPaths.h"
#include "Foundation/Clock.h"
#include "Foundation/MainExecutor.h"
#include "Foundation/SettingsStore.h"
#include "Maker/GateClient.h"
#include "Maker/TierDownloads.h"

#include <QMetaObject>

namespace tessary {

namespace {

// Fills every empty door with the system's own.
UpdateServices withSystemDoors(UpdateServices services)
{
    if (services.noticesCache.empty()) {
        services.noticesCache = ModelPaths::appSupport() / "notifications" / "feed.json";
    }
    if (!services.fetchRemoteManifest) {
        services.fetchRemoteManifest = [] { return GateClient::live().fetchRemoteManifest(); };
    }
    if (!services.fetchNotices) {
        services.fetchNotices = [] { return GateClient::live().fetchNotices(); };
    }
    if (!services.readTierManifest) {
        services.readTierManifest = [build = services.build] {
            return TierManifest::load(ModelPaths::llmRoot(build) / TierManifest::fileName);
        };
    }
    if (!services.isDeployed) {
        services.isDeployed = [build = services.build](const TierManifest& manifest,
                                  const std::string& tier) { return manifest.isDeployed(tier, build); };
    }
    return services;
}

} // namespace

UpdateController::UpdateController(UpdateServices services, bool startServices, QObject* parent)
    : QObject(parent)
    , services_(std::make_unique<UpdateServices>(withSystemDoors(std::move(services))))
    , isFastBuild_(services_->build.TSFastBuild)
{
    loadCachedNotices();
    if (startServices) {
        takePreviews();
    }
    services_->updater.setDelegate(this);
    if (startServices && !isFastBuild_) {
        services_->updater.start();
    }
    if (startServices) {
        this->startServices();
    }
}

UpdateController::UpdateController(bool previewAppReady, QObject* parent)
    : QObject(parent)
    , previewAppReady_(previewAppReady)
{
}

UpdateController::~UpdateController()
{
    recheckTimer_.cancel();
    if (services_) {
        services_->updater.setDelegate(nullptr);
    }
}

std::pair<bool, bool> UpdateController::previewStates(bool isReview, const std::optional<std::string>& value)
{
    if (!isReview || !value) {
        return { false, false };
    }
    return { *value == "both" || *value == "app", *value == "both" || *value == "model" };
}

void UpdateController::takePreviews()
{
    auto& defaults = services_->defaults;
    std::tie(previewAppReady_, previewModelAvailable_)
        = previewStates(isFastBuild_, defaults.string(previewUpdateStateKey));
    previewNewModelAvailable_ = isFastBuild_ && defaults.boolean(previewNewModelKey).value_or(false);
    defaults.remove(previewNewModelKey);
    defaults.remove(previewUpdateStateKey);
}

void UpdateController::switchAutomaticUpdatesOnOnce()
{
    auto& defaults = services_->defaults;
    if (isFastBuild_ || defaults.boolean(automaticUpdatesDefaultKey).has_value()) {
        return;
    }
    services_->updater.setAutomaticallyChecksForUpdates(true);
    services_->updater.setAutomaticallyDownloadsUpdates(true);
    defaults.set(automaticUpdatesDefaultKey, true);
}

void UpdateController::startServices()
{
    switchAutomaticUpdatesOnOnce();
    automaticAppUpdates_ = services_->updater.automaticallyDownloadsUpdates();
    startManifestCheck();
    startNoticesCheck();
    connect(&services_->downloads, &TierDownloads::statesChanged, this,
        &UpdateController::refreshModelDiffIfReadyTiersChanged, Qt::QueuedConnection);
    recheckTimer_ = spawn(mainExecutor(), recheckEveryHour());
}

Async<void> UpdateController::recheckEveryHour()
{
    std::weak_ptr<bool> alive = alive_;
    auto& clock = services_->clock;
    for (;;) {
        co_await clock.sleepFor(recheckInterval);
        if (alive.expired()) {
            co_return;
        }
        recheck();
    }
}

void UpdateController::recheck()
{
    if (!services_) {
        return;
    }
    startManifestCheck();
    startNoticesCheck();
}

void UpdateController::startManifestCheck()
{
    std::weak_ptr<bool> alive = alive_;
    spawn(mainExecutor(), [this, alive, fetch = services_->fetchRemoteManifest]() -> Async<void> {
        std::optional<RemoteManifest> manifest;
        try {
            manifest = co_await fetch();
        } catch (const CancellationError&) {
            throw;
        } catch (const std::exception&) {
            // The next check tries again; the last manifest and the model sets stand.
        }
        if (manifest && !alive.expired()) {
            setLastRemoteManifest(std::move(*manifest));
            refreshModelDiff();
        }
    });
}

void UpdateController::startNoticesCheck()
{
    std::weak_ptr<bool> alive = alive_;
    spawn(mainExecutor(), [this, alive]() -> Async<void> {
        if (!alive.expired()) {
            co_await checkNotices();
        }
    });
}

void UpdateController::setAutomaticAppUpdates(bool on)
{
    if (!services_ || isFastBuild_) {
        return;
    }
    services_->updater.setAutomaticallyDownloadsUpdates(on);
    automaticAppUpdates_ = services_->updater.automaticallyDownloadsUpdates();
    Q_EMIT automaticAppUpdatesChanged();
}

bool UpdateController::automaticAppUpdatesOffered() const
{
    return !services_ || services_->updater.offersAutomaticDownloads();
}

void UpdateController::checkForUpdates()
{
    if (!services_ || isFastBuild_) {
        return;
    }
    services_->updater.checkForUpdates();
}

void UpdateController::prepareAppUpdate(const std::string&, std::function<void()> install)
{
    setImmediateAppInstall(std::move(install));
    appUpdateAvailable_ = true;
    Q_EMIT appUpdateAvailableChanged();
    setAppUpdateReady(true);
}

void UpdateController::onMain(std::function<void()> effect)
{
    QMetaObject::invokeMethod(this, std::move(effect), Qt::QueuedConnection);
}

void UpdateController::clearPreparedUpdate()
{
    setImmediateAppInstall({});
    setAppUpdateReady(false);
}

void UpdateController::didFindValidUpdate()
{
    onMain([this] {
        appUpdateAvailable_ = true;
        Q_EMIT appUpdateAvailableChanged();
    });
}

void UpdateController::didNotFindUpdate()
{
    onMain([this] {
        appUpdateAvailable_ = false;
        Q_EMIT appUpdateAvailableChanged();
        clearPreparedUpdate();
    });
}

void UpdateController::userDidMakeChoice(AppUpdater::Choice choice)
{
    if (choice == AppUpdater::Choice::skip) {
        didNotFindUpdate();
    }
}

void UpdateController::didAbortWithError()
{
    onMain([this] {
        clearPreparedUpdate();
        appUpdateAvailable_ = false;
        Q_EMIT appUpdateAvailableChanged();
    });
}

bool UpdateController::willInstallUpdateOnQuit(const std::string& version, std::function<void()> installNow)
{
    onMain([this, version, installNow = std::move(installNow)]() mutable {
        prepareAppUpdate(version, std::move(installNow));
    });
    return true;
}

bool UpdateController::showsModelUpdate() const
{
    return !modelUpdatesAvailable_.empty() || !newModelsAvailable_.empty() || previewModelAvailable_
        || previewNewModelAvailable_;
}

void UpdateController::setAppUpdateReady(bool ready)
{
    appUpdateReady_ = ready;
    Q_EMIT appUpdateReadyChanged();
}

void UpdateController::setImmediateAppInstall(std::function<void()> install)
{
    immediateAppInstall_ = std::move(install);
    Q_EMIT immediateAppInstallChanged();
}

void UpdateController::setShowsModelUpdate(bool shows)
{
    previewModelAvailable_ = shows;
    Q_EMIT showsModelUpdateChanged();
}

} // namespace tessary
