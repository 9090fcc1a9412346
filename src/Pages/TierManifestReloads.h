#pragma once

#include "Delivery/TierManifest.h"

#include <cstdint>
#include <optional>

namespace tessary {

// The models page's copy of the installed-tier manifest. Reads run off the main thread and may finish in
// any order: each one is started with a new generation, and only the result of the newest one started is
// kept, so a late read of an older file never replaces a newer one.
class TierManifestReloads {
public:
    // The generation of a read about to start.
    std::uint64_t begin() { return ++newest_; }
    // Keeps the read's result when it is of the newest generation; true when kept.
    bool finish(std::uint64_t generation, std::optional<TierManifest> manifest);

    const std::optional<TierManifest>& manifest() const { return manifest_; }

private:
    std::uint64_t newest_ = 0;
    std::optional<TierManifest> manifest_;
};

} // namespace tessary
