#pragma once

#include "Pages/ModelsPageSources.h"

namespace tessary {

class LLMDownloadManager;
class UpdateController;

// The models page's sources in the application: the tier download manager's states, pause and discard, and
// the update controller's model sets, preview flags, remote manifest, diff and tier download start. Both
// objects outlive this one.
class LiveModelsPageSources final : public ModelsPageSources {
    Q_OBJECT

public:
    LiveModelsPageSources(
        LLMDownloadManager& downloads, UpdateController& updates, QObject* parent = nullptr);

    const TierStates& states() const override { return states_; }
    void cancelDownload(const std::string& tier) override;
    void discardDownload(const std::string& tier) override;

    const TierIDs& modelUpdatesAvailable() const override;
    const TierIDs& newModelsAvailable() const override;
    bool previewModelAvailable() const override;
    bool previewNewModelAvailable() const override;

    const std::optional<RemoteManifest>& lastRemoteManifest() const override;
    void setLastRemoteManifest(RemoteManifest manifest) override;
    void clearCachedLocalManifest() override;
    void refreshModelDiff() override;
    Async<std::optional<std::string>> startTierDownload(std::string tier) override;

private:
    // Copies the manager's states, which it republishes on every change, progress included.
    void takeStates();

    LLMDownloadManager& downloads_;
    UpdateController& updates_;
    TierStates states_;
};

} // namespace tessary
