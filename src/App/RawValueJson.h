#pragma once

#include "App/RawValueEnum.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace tessary {

// Encodes a text-backed enumeration as its text.
template <typename E> void encodeRawValue(nlohmann::json& json, E value)
{
    json = std::string(rawValue(value));
}

// Decodes a text-backed enumeration from its exact text; any other value is a decoding error.
template <typename E> void decodeRawValue(const nlohmann::json& json, E& value, std::string_view typeName)
{
    auto decoded = fromRawValue<E>(json.get<std::string>());
    if (!decoded) {
        throw nlohmann::json::other_error::create(
            501, "unknown " + std::string(typeName) + " value: " + json.get<std::string>(), &json);
    }
    value = *decoded;
}

} // namespace tessary
