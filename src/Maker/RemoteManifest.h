#pragma once

#include "Maker/RemoteAsset.h"

#include <optional>
#include <string_view>

namespace tessary {

// The maker's model manifest, as far as the speech model needs it.
struct RemoteManifest {
    std::optional<RemoteAsset> parakeet; // the runtime engine's archive
    std::optional<RemoteAsset> parakeetGGUF; // the worker engine's archive

    // Strict: a listed asset with a missing or mistyped field fails the whole document.
    static RemoteManifest decode(std::string_view json);
};

} // namespace tessary
