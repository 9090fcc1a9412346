#pragma once

#include "Pages/ModelsPageSources.h"

#include <functional>
#include <string>
#include <vector>

namespace tessary {

// The models page's sources for tests and the gallery: every value is set by hand, every call is recorded
// in order ("cancel:<tier>", "discard:<tier>", "clearCache", "refreshDiff", "start:<tier>"), and the diff and
// the start of a download do what the test gives them to do.
class FakeModelsPageSources final : public ModelsPageSources {
    Q_OBJECT

public:
    using ModelsPageSources::ModelsPageSources;

    const TierStates& states() const override { return states_; }
    void setStates(TierStates states);
    void setState(const std::string& tier, TierState state);
    void cancelDownload(const std::string& tier) override;
    void discardDownload(const std::string& tier) override;

    const TierIDs& modelUpdatesAvailable() const override { return modelUpdates_; }
    const TierIDs& newModelsAvailable() const override { return newModels_; }
    void setModelSets(TierIDs updates, TierIDs newModels);
    bool previewModelAvailable() const override { return previewModel_; }
    bool previewNewModelAvailable() const override { return previewNewModel_; }
    void setPreviews(bool model, bool newModel);

    const std::optional<RemoteManifest>& lastRemoteManifest() const override { return remote_; }
    void setLastRemoteManifest(RemoteManifest manifest) override;
    void clearCachedLocalManifest() override;
    void refreshModelDiff() override;
    Async<std::optional<std::string>> startTierDownload(std::string tier) override;

    const std::vector<std::string>& calls() const { return calls_; }
    int count(const std::string& call) const;
    // Runs on each diff refresh, after it is recorded.
    std::function<void(FakeModelsPageSources&)> onRefreshModelDiff;
    // What a start answers; none (a started download) by default.
    std::optional<std::string> startAnswer;

private:
    TierStates states_;
    TierIDs modelUpdates_;
    TierIDs newModels_;
    bool previewModel_ = false;
    bool previewNewModel_ = false;
    std::optional<RemoteManifest> remote_;
    std::vector<std::string> calls_;
};

} // namespace tessary
