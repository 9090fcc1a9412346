#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessary {

// The maker's release feed for Linux: the newest version and the https page it is downloaded from.
struct ReleaseFeed {
    std::string version;
    std::string page;

    // Strict: a JSON object whose "version" is a dotted number ("1.4.2") and whose "page" is an https
    // address with a host; other keys are ignored. None for anything else.
    static std::optional<ReleaseFeed> decode(std::string_view json);

    // Whether `version` is newer than `current`, comparing dotted numbers part by part ("1.10" > "1.9",
    // "1.2" == "1.2.0"); none when either is not a dotted number.
    static std::optional<bool> isNewer(std::string_view version, std::string_view current);

    bool operator==(const ReleaseFeed&) const = default;
};

} // namespace tessary
