#pragma once

#include "Delivery/RemoteTier.h"
#include "Maker/RemoteAsset.h"

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tessary {

// The maker's model manifest: the downloadable language-model tiers by identifier and the speech model in
// its two packages.
struct RemoteManifest {
    // A document that is not JSON, whose top level is not an object, or whose "schema" is not an integer.
    class DecodingError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    std::int64_t schema = 0;
    std::optional<std::string> defaultTier;
    std::map<std::string, RemoteTier> tiers;
    std::optional<RemoteAsset> parakeet; // the runtime engine's package
    std::optional<RemoteAsset> parakeetGGUF; // the worker engine's package

    // Tolerant: only the top level and "schema" are required. A tier missing a required field, or with one
    // of the wrong type or a negative size, is left out with a log line; a malformed optional value of a
    // tier becomes none; a malformed asset becomes none. A tier without a display name gets its tier's
    // public name.
    static RemoteManifest decode(std::string_view json);
    // The fields in order, each optional one only when set; a tier's display name always.
    std::string encode() const;

    bool operator==(const RemoteManifest&) const = default;
};

} // namespace tessary
