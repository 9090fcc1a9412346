#include "Maker/NoticeFeed.h"

#include "Data/JSONFields.h"

#include <nlohmann/json.hpp>

namespace tessary {

NoticeFeed NoticeFeed::decode(std::string_view json)
{
    return nlohmann::json::parse(json).get<NoticeFeed>();
}

std::vector<Notice> NoticeFeed::validNotices(std::chrono::system_clock::time_point now) const
{
    std::vector<Notice> valid;
    for (const auto& notice : notices) {
        if (notice.hasValidLengths() && notice.isLive(now)) {
            valid.push_back(notice);
        }
    }
    return valid;
}

void from_json(const nlohmann::json& json, NoticeFeed& feed)
{
    feed.revision = JSONFields::integer(json, "revision");
    const auto& notices = JSONFields::required(json, "notices");
    if (!notices.is_array()) {
        throw nlohmann::json::type_error::create(302, "\"notices\" must be an array", &notices);
    }
    feed.notices = notices.get<std::vector<Notice>>();
}

void to_json(nlohmann::json& json, const NoticeFeed& feed)
{
    json = { { "revision", feed.revision }, { "notices", feed.notices } };
}

} // namespace tessary
