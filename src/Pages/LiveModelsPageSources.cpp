#include "Pages/LiveModelsPageSources.h"

#include "Delivery/LLMDownloadManager.h"
#include "Maker/UpdateController.h"

namespace tessary {

namespace {

using LivePageKind = ModelsPageSources::TierState::Phase::Kind;
using LiveManagerKind = TierDownloadState::Phase::Kind;

LivePageKind livePageKind(LiveManagerKind kind)
{
    switch (kind) {
    case LiveManagerKind::failed:
        return LivePageKind::failed;
    case LiveManagerKind::paused:
        return LivePageKind::paused;
    case LiveManagerKind::idle:
        return LivePageKind::idle;
    case LiveManagerKind::downloading:
        return LivePageKind::downloading;
    case LiveManagerKind::verifying:
        return LivePageKind::verifying;
    case LiveManagerKind::unpacking:
        return LivePageKind::unpacking;
    case LiveManagerKind::ready:
        return LivePageKind::ready;
    }
    return LivePageKind::idle;
}

ModelsPageSources::TierState livePageState(const TierDownloadState& state)
{
    return { { livePageKind(state.phase.kind), state.phase.message }, state.bytesDownloaded, state.totalBytes,
        state.progress, state.caption };
}

} // namespace

LiveModelsPageSources::LiveModelsPageSources(
    LLMDownloadManager& downloads, UpdateController& updates, QObject* parent)
    : ModelsPageSources(parent)
    , downloads_(downloads)
    , updates_(updates)
{
    takeStates();
    connect(&downloads_, &LLMDownloadManager::statesChanged, this, [this] {
        takeStates();
        Q_EMIT statesChanged();
    });
    connect(&updates_, &UpdateController::modelUpdatesAvailableChanged, this,
        &ModelsPageSources::modelSetsChanged);
    connect(
        &updates_, &UpdateController::newModelsAvailableChanged, this, &ModelsPageSources::modelSetsChanged);
    connect(&updates_, &UpdateController::lastRemoteManifestChanged, this,
        &ModelsPageSources::remoteManifestChanged);
}

void LiveModelsPageSources::takeStates()
{
    states_.clear();
    for (const auto& [tier, state] : downloads_.states()) {
        states_.emplace(tier, livePageState(state));
    }
}

void LiveModelsPageSources::cancelDownload(const std::string& tier)
{
    downloads_.cancelDownload(tier);
}

void LiveModelsPageSources::discardDownload(const std::string& tier)
{
    downloads_.discardDownload(tier);
}

const ModelsPageSources::TierIDs& LiveModelsPageSources::modelUpdatesAvailable() const
{
    return updates_.modelUpdatesAvailable();
}

const ModelsPageSources::TierIDs& LiveModelsPageSources::newModelsAvailable() const
{
    return updates_.newModelsAvailable();
}

bool LiveModelsPageSources::previewModelAvailable() const
{
    return updates_.previewModelAvailable();
}

bool LiveModelsPageSources::previewNewModelAvailable() const
{
    return updates_.previewNewModelAvailable();
}

const std::optional<RemoteManifest>& LiveModelsPageSources::lastRemoteManifest() const
{
    return updates_.lastRemoteManifest();
}

void LiveModelsPageSources::setLastRemoteManifest(RemoteManifest manifest)
{
    updates_.setLastRemoteManifest(std::move(manifest));
}

void LiveModelsPageSources::clearCachedLocalManifest()
{
    updates_.dropCachedLocalManifest();
}

void LiveModelsPageSources::refreshModelDiff()
{
    updates_.refreshModelDiff();
}

Async<std::optional<std::string>> LiveModelsPageSources::startTierDownload(std::string tier)
{
    auto refusal = co_await updates_.startTierDownload(std::move(tier));
    co_return refusal;
}

} // namespace tessary
