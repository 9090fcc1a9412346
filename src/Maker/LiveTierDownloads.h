#pragma once

#include "Maker/TierDownloads.h"

namespace tessary {

class LLMDownloadManager;

// The application's tier download manager behind TierDownloads; the manager outlives this object.
class LiveTierDownloads final : public TierDownloads {
    Q_OBJECT

public:
    explicit LiveTierDownloads(LLMDownloadManager& manager, QObject* parent = nullptr);

    std::map<std::string, TierDownloadState> states() const override;
    void download(const std::string& tier, const RemoteTier& remote) override;

private:
    LLMDownloadManager& manager_;
};

} // namespace tessary
