#pragma once

#include "Maker/TierDownloads.h"

#include <vector>

namespace tessary {

// Tier states a test sets, and the downloads asked for.
class FakeTierDownloads final : public TierDownloads {
    Q_OBJECT

public:
    std::map<std::string, TierDownloadState> states() const override;
    void download(const std::string& tier, const RemoteTier& remote) override;

    // Stores the state and signals the change, as the manager does.
    void setState(const std::string& tier, TierDownloadState state);

    std::vector<std::pair<std::string, RemoteTier>> requested;

private:
    std::map<std::string, TierDownloadState> states_;
};

} // namespace tessary
