#pragma once

#include <QUuid>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace tessary {

// Identifiers in the application's JSON documents: the standard hyphenated form of 36 characters,
// written in upper case and read in either case.
namespace JSONUuid {

std::string format(const QUuid& id);
// None for anything but the hyphenated form (braces, missing digits, other characters).
std::optional<QUuid> parse(std::string_view text);

} // namespace JSONUuid

} // namespace tessary

// Every QUuid in a document is written and read as a hyphenated identifier string.
template <> struct nlohmann::adl_serializer<QUuid> {
    static void to_json(nlohmann::json& json, const QUuid& id);
    // Throws nlohmann::json::exception for a value that is not an identifier string.
    static void from_json(const nlohmann::json& json, QUuid& id);
};
