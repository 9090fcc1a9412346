#include "Pages/FakeModelsPageSources.h"

#include <algorithm>

namespace tessary {

void FakeModelsPageSources::setStates(TierStates states)
{
    states_ = std::move(states);
    Q_EMIT statesChanged();
}

void FakeModelsPageSources::setState(const std::string& tier, TierState state)
{
    states_[tier] = std::move(state);
    Q_EMIT statesChanged();
}

void FakeModelsPageSources::cancelDownload(const std::string& tier)
{
    calls_.push_back("cancel:" + tier);
}

void FakeModelsPageSources::discardDownload(const std::string& tier)
{
    calls_.push_back("discard:" + tier);
}

void FakeModelsPageSources::setModelSets(TierIDs updates, TierIDs newModels)
{
    modelUpdates_ = std::move(updates);
    newModels_ = std::move(newModels);
    Q_EMIT modelSetsChanged();
}

void FakeModelsPageSources::setPreviews(bool model, bool newModel)
{
    previewModel_ = model;
    previewNewModel_ = newModel;
    Q_EMIT modelSetsChanged();
}

void FakeModelsPageSources::setLastRemoteManifest(RemoteManifest manifest)
{
    remote_ = std::move(manifest);
    Q_EMIT remoteManifestChanged();
}

void FakeModelsPageSources::clearCachedLocalManifest()
{
    calls_.push_back("clearCache");
}

void FakeModelsPageSources::refreshModelDiff()
{
    calls_.push_back("refreshDiff");
    if (onRefreshModelDiff) {
        onRefreshModelDiff(*this);
    }
}

Async<std::optional<std::string>> FakeModelsPageSources::startTierDownload(std::string tier)
{
    calls_.push_back("start:" + tier);
    co_return startAnswer;
}

int FakeModelsPageSources::count(const std::string& call) const
{
    return static_cast<int>(std::count(calls_.begin(), calls_.end(), call));
}

} // namespace tessary
