#pragma once

#include "Maker/Notice.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace tessary {

// The maker's notices feed, as served and as cached: a revision and the notices in the service's order.
struct NoticeFeed {
    std::int64_t revision = 0;
    std::vector<Notice> notices;

    // Strict: throws nlohmann::json::exception for text that is not JSON, a missing required key or a value
    // of another type anywhere in the document. Other keys are ignored.
    static NoticeFeed decode(std::string_view json);

    // The notices within the length limits and live at `now`, in feed order.
    std::vector<Notice> validNotices(std::chrono::system_clock::time_point now) const;

    bool operator==(const NoticeFeed&) const = default;
};

void from_json(const nlohmann::json& json, NoticeFeed& feed);
void to_json(nlohmann::json& json, const NoticeFeed& feed);

} // namespace tessary
