#include "Maker/FakeTierDownloads.h"

#include <utility>

namespace tessary {

std::map<std::string, TierDownloadState> FakeTierDownloads::states() const
{
    return states_;
}

void FakeTierDownloads::download(const std::string& tier, const RemoteTier& remote)
{
    requested.emplace_back(tier, remote);
}

void FakeTierDownloads::setState(const std::string& tier, TierDownloadState state)
{
    states_[tier] = std::move(state);
    Q_EMIT statesChanged();
}

} // namespace tessary
