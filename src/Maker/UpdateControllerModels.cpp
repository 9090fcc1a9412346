#include "App/PolishModelCatalog.h"
#include "Maker/TierDownloads.h"
#include "Maker/UpdateController.h"

namespace tessary {

UpdateController::ModelReleases UpdateController::classifyModelReleases(const IDs& availableIDs,
    const std::string& defaultID, const std::map<std::string, std::string>& remoteVersions,
    const std::map<std::string, std::string>& installedVersions)
{
    ModelReleases releases;
    for (const auto& id : availableIDs) {
        auto remote = remoteVersions.find(id);
        if (remote == remoteVersions.end()) {
            continue;
        }
        auto installed = installedVersions.find(id);
        if (installed != installedVersions.end()) {
            if (installed->second != remote->second) {
                releases.updates.insert(id);
            }
        } else if (id != defaultID) {
            releases.newModels.insert(id);
        }
    }
    return releases;
}

void UpdateController::setLastRemoteManifest(RemoteManifest manifest)
{
    lastRemoteManifest_ = std::move(manifest);
    Q_EMIT lastRemoteManifestChanged();
}

std::optional<TierManifest> UpdateController::localManifest()
{
    if (!hasCachedLocalManifest_) {
        cachedLocalManifest_ = services_->readTierManifest();
        hasCachedLocalManifest_ = true;
    }
    return cachedLocalManifest_;
}

void UpdateController::dropCachedLocalManifest()
{
    hasCachedLocalManifest_ = false;
    cachedLocalManifest_.reset();
}

void UpdateController::refreshModelDiff()
{
    if (!services_ || !lastRemoteManifest_) {
        return;
    }
    const auto& offered = PolishModelCatalog::availableIDs();
    auto local = localManifest();
    std::map<std::string, std::string> installed;
    for (const auto& id : offered) {
        if (!local) {
            break;
        }
        auto entry = local->tiers.find(id);
        if (entry != local->tiers.end() && services_->isDeployed(*local, id)) {
            installed[id] = entry->second.version;
        }
    }
    std::map<std::string, std::string> remote;
    for (const auto& [id, tier] : lastRemoteManifest_->tiers) {
        remote[id] = tier.version;
    }
    setModelSets(
        classifyModelReleases(IDs(offered.begin(), offered.end()), defaultTierID, remote, installed));
}

void UpdateController::setModelSets(ModelReleases releases)
{
    modelUpdatesAvailable_ = std::move(releases.updates);
    Q_EMIT modelUpdatesAvailableChanged();
    newModelsAvailable_ = std::move(releases.newModels);
    Q_EMIT newModelsAvailableChanged();
    Q_EMIT showsModelUpdateChanged();
}

void UpdateController::refreshModelDiffIfReadyTiersChanged()
{
    IDs ready;
    for (const auto& [tier, state] : services_->downloads.states()) {
        if (state.phase.kind == TierDownloadState::Phase::Kind::ready) {
            ready.insert(tier);
        }
    }
    if (ready == lastReadyTiers_) {
        return;
    }
    lastReadyTiers_ = std::move(ready);
    dropCachedLocalManifest();
    refreshModelDiff();
}

Async<std::optional<RemoteTier>> UpdateController::remoteTier(std::string tier)
{
    if (!services_) {
        co_return std::nullopt;
    }
    if (lastRemoteManifest_) {
        if (auto found = lastRemoteManifest_->tiers.find(tier); found != lastRemoteManifest_->tiers.end()) {
            co_return found->second;
        }
    }
    std::weak_ptr<bool> alive = alive_;
    std::optional<RemoteManifest> manifest;
    try {
        manifest = co_await services_->fetchRemoteManifest();
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception&) {
        // Reported by the caller as an unreachable server.
    }
    if (!manifest || alive.expired()) {
        co_return std::nullopt;
    }
    auto found = manifest->tiers.find(tier);
    std::optional<RemoteTier> entry;
    if (found != manifest->tiers.end()) {
        entry = found->second;
    }
    setLastRemoteManifest(std::move(*manifest));
    co_return entry;
}

Async<std::optional<std::string>> UpdateController::startTierDownload(std::string tier)
{
    if (!PolishModelCatalog::isAvailable(tier)) {
        co_return unavailableModelText;
    }
    std::weak_ptr<bool> alive = alive_;
    auto remote = co_await remoteTier(tier);
    if (!remote || alive.expired()) {
        co_return unreachableServerText;
    }
    services_->downloads.download(tier, *remote);
    co_return std::nullopt;
}

} // namespace tessary
