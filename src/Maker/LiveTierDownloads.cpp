#include "Maker/LiveTierDownloads.h"

#include "Delivery/LLMDownloadManager.h"

namespace tessary {

LiveTierDownloads::LiveTierDownloads(LLMDownloadManager& manager, QObject* parent)
    : TierDownloads(parent)
    , manager_(manager)
{
    connect(&manager_, &LLMDownloadManager::statesChanged, this, &TierDownloads::statesChanged);
}

std::map<std::string, TierDownloadState> LiveTierDownloads::states() const
{
    return manager_.states();
}

void LiveTierDownloads::download(const std::string& tier, const RemoteTier& remote)
{
    manager_.download(tier, remote);
}

} // namespace tessary
