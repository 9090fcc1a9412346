#include "Data/JSONUuid.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string_view>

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

// Straight from the fields: a full save of a long history formats one identifier per entry.
std::string format(const QUuid& id)
{
    static constexpr std::string_view hex = "0123456789ABCDEF";
    std::string text(36, '-');
    std::size_t at = 0;
    auto put = [&](std::uint64_t value, int digits) {
        for (int digit = digits - 1; digit >= 0; --digit) {
            text[at++] = hex[(value >> (4 * digit)) & 0xF];
        }
    };
    const auto* tail = id.data4;
    put(id.data1, 8);
    ++at;
    put(id.data2, 4);
    ++at;
    put(id.data3, 4);
    ++at;
    put(std::uint64_t(tail[0]) << 8 | tail[1], 4);
    ++at;
    for (int index = 2; index < 8; ++index) {
        put(tail[index], 2);
    }
    return text;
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
