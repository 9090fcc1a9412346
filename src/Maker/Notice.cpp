#include "Maker/Notice.h"

#include "Data/JSONDate.h"
#include "Data/JSONFields.h"
#include "Foundation/Strings.h"

#include <nlohmann/json.hpp>

namespace tessary {

namespace {

// Whether the text has at most `limit` extended grapheme clusters.
bool fitsCharacters(const std::string& text, std::size_t limit)
{
    return firstCharacters(text, limit).size() == text.size();
}

} // namespace

bool Notice::hasValidLengths() const
{
    return fitsCharacters(id, idLimit) && fitsCharacters(title, titleLimit)
        && fitsCharacters(body, bodyLimit);
}

bool Notice::isLive(std::chrono::system_clock::time_point now) const
{
    auto expiry = expiresAt ? JSONDate::parse(*expiresAt) : std::nullopt;
    return !expiry || *expiry > now;
}

void from_json(const nlohmann::json& json, Notice& notice)
{
    notice.id = JSONFields::string(json, "id");
    notice.title = JSONFields::string(json, "title");
    notice.body = JSONFields::string(json, "body");
    notice.kind = JSONFields::string(json, "kind");
    notice.createdAt = JSONFields::string(json, "created_at");
    notice.expiresAt = JSONFields::optionalString(json, "expires_at");
}

void to_json(nlohmann::json& json, const Notice& notice)
{
    json = {
        { "id", notice.id },
        { "title", notice.title },
        { "body", notice.body },
        { "kind", notice.kind },
        { "created_at", notice.createdAt },
    };
    if (notice.expiresAt) {
        json["expires_at"] = *notice.expiresAt;
    }
}

} // namespace tessary
