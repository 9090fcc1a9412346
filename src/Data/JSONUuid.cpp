#include "Data/JSONUuid.h"

#include <fmt/format.h>

#include <cctype>

namespace tessary::JSONUuid {

namespace {

bool isHyphenated(std::string_view text)
{
    if (text.size() != 36) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

// Straight from the fields: a history of many entries formats as many identifiers at every full save.
std::string format(const QUuid& id)
{
    const auto* tail = id.data4;
    return fmt::format("{:08X}-{:04X}-{:04X}-{:02X}{:02X}-{:02X}{:02X}{:02X}{:02X}{:02X}{:02X}", id.data1,
        id.data2, id.data3, tail[0], tail[1], tail[2], tail[3], tail[4], tail[5], tail[6], tail[7]);
}

std::optional<QUuid> parse(std::string_view text)
{
    if (!isHyphenated(text)) {
        return std::nullopt;
    }
    return QUuid::fromString(QLatin1String(text.data(), qsizetype(text.size())));
}

} // namespace tessary::JSONUuid

void nlohmann::adl_serializer<QUuid>::to_json(nlohmann::json& json, const QUuid& id)
{
    json = tessary::JSONUuid::format(id);
}

void nlohmann::adl_serializer<QUuid>::from_json(const nlohmann::json& json, QUuid& id)
{
    if (!json.is_string()) {
        throw nlohmann::json::type_error::create(302, "an identifier must be a string", &json);
    }
    auto parsed = tessary::JSONUuid::parse(json.get_ref<const std::string&>());
    if (!parsed) {
        throw nlohmann::json::other_error::create(
            501, "not a hyphenated identifier: " + json.get<std::string>(), &json);
    }
    id = *parsed;
}
