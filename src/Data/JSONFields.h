#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace tessary {

// Strict reads of the fields of a stored JSON object. A missing required key or a value of the wrong type
// throws nlohmann::json::exception, which fails the whole document; keys not asked for are ignored.
namespace JSONFields {

// The value under `key`; throws when the value is not an object or the key is missing.
const nlohmann::json& required(const nlohmann::json& object, const char* key);
// The value under `key`, or null when the key is missing or holds JSON null.
const nlohmann::json* present(const nlohmann::json& object, const char* key);

std::string string(const nlohmann::json& object, const char* key);
// Any JSON number; a Boolean or a string is not one.
double number(const nlohmann::json& object, const char* key);
// A whole number that fits 64 bits, written with or without a zero fraction.
std::int64_t integer(const nlohmann::json& object, const char* key);
bool boolean(const nlohmann::json& object, const char* key);
// Missing or null: none; a string: its value; any other type throws.
std::optional<std::string> optionalString(const nlohmann::json& object, const char* key);

} // namespace JSONFields

} // namespace tessary
