#pragma once

#include <cstdint>
#include <string>

namespace tessary {

// One downloadable file of the maker's model manifest.
struct RemoteAsset {
    std::string version;
    std::string key; // the service's identity of the file
    std::int64_t bytes = 0;
    std::string sha256; // hexadecimal, any letter case

    bool operator==(const RemoteAsset&) const = default;
};

} // namespace tessary
