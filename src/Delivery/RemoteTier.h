#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tessary {

// One downloadable language-model tier of the maker's model manifest.
struct RemoteTier {
    std::string version;
    std::string key; // the archive's identity on the service
    std::int64_t bytes = 0; // the archive's size
    std::string sha256; // the archive's digest, hexadecimal in any letter case
    std::optional<std::int64_t> unpackedBytes;
    std::string displayName;
    std::optional<std::string> blurb;
    std::optional<double> speed;
    std::optional<double> accuracy;

    bool operator==(const RemoteTier&) const = default;
};

} // namespace tessary
