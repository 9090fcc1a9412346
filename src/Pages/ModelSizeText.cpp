#include "Pages/ModelSizeText.h"

#include <fmt/format.h>

#include <cmath>

namespace tessary::ModelSizeText {

std::string compactSize(std::int64_t bytes)
{
    if (bytes < 1'000'000'000) {
        return fmt::format("{} MB", std::llround(static_cast<double>(bytes) / 1'000'000.0));
    }
    return fmt::format("{:.1f} GB", static_cast<double>(bytes) / 1'000'000'000.0);
}

std::string approximateSize(double gigabytes)
{
    return fmt::format("\u2248{:.1f} GB", gigabytes);
}

std::string tierDiskSize(const PolishTier& tier, const std::optional<RemoteManifest>& remote)
{
    if (remote) {
        auto entry = remote->tiers.find(tier.id);
        if (entry != remote->tiers.end() && entry->second.unpackedBytes.value_or(0) > 0) {
            return compactSize(*entry->second.unpackedBytes);
        }
    }
    return approximateSize(tier.diskGB);
}

std::int64_t speechBytes(const std::optional<RemoteManifest>& remote, bool useGGUFPrototype)
{
    if (!remote) {
        return builtInSpeechBytes;
    }
    const auto& asset = useGGUFPrototype ? remote->parakeetGGUF : remote->parakeet;
    if (!asset || !asset->unpackedBytes) {
        return builtInSpeechBytes;
    }
    return *asset->unpackedBytes;
}

} // namespace tessary::ModelSizeText
