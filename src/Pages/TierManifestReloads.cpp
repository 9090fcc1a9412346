#include "Pages/TierManifestReloads.h"

namespace tessary {

bool TierManifestReloads::finish(std::uint64_t generation, std::optional<TierManifest> manifest)
{
    if (generation != newest_) {
        return false;
    }
    manifest_ = std::move(manifest);
    return true;
}

} // namespace tessary
