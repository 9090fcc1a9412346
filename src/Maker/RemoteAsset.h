#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tessary {

// One speech-model package of the maker's model manifest.
struct RemoteAsset {
    std::string version;
    std::string key; // the service's identity of the file
    std::int64_t bytes = 0; // never negative
    std::string sha256; // hexadecimal, any letter case
    std::optional<std::int64_t> unpackedBytes; // never negative

    bool operator==(const RemoteAsset&) const = default;
};

} // namespace tessary
