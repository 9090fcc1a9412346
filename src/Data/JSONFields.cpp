#include "Data/JSONFields.h"

#include <cmath>
#include <limits>

namespace tessary::JSONFields {

namespace {

[[noreturn]] void wrongType(const nlohmann::json& value, const char* key, const char* expected)
{
    throw nlohmann::json::type_error::create(
        302, std::string("\"") + key + "\" must be " + expected + ", not " + value.type_name(), &value);
}

} // namespace

const nlohmann::json& required(const nlohmann::json& object, const char* key)
{
    if (!object.is_object()) {
        wrongType(object, key, "in an object");
    }
    return object.at(key);
}

const nlohmann::json* present(const nlohmann::json& object, const char* key)
{
    if (!object.is_object()) {
        wrongType(object, key, "in an object");
    }
    auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

std::string string(const nlohmann::json& object, const char* key)
{
    const auto& value = required(object, key);
    if (!value.is_string()) {
        wrongType(value, key, "a string");
    }
    return value.get<std::string>();
}

double number(const nlohmann::json& object, const char* key)
{
    const auto& value = required(object, key);
    if (!value.is_number()) {
        wrongType(value, key, "a number");
    }
    return value.get<double>();
}

std::int64_t integer(const nlohmann::json& object, const char* key)
{
    const auto& value = required(object, key);
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_unsigned()
        && value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
        return std::int64_t(value.get<std::uint64_t>());
    }
    if (value.is_number_float()) {
        auto number = value.get<double>();
        // 2^63 is the first double past the largest 64-bit integer.
        if (std::trunc(number) == number && number >= -9223372036854775808.0
            && number < 9223372036854775808.0) {
            return std::int64_t(number);
        }
    }
    wrongType(value, key, "a whole number");
}

bool boolean(const nlohmann::json& object, const char* key)
{
    const auto& value = required(object, key);
    if (!value.is_boolean()) {
        wrongType(value, key, "true or false");
    }
    return value.get<bool>();
}

std::optional<std::string> optionalString(const nlohmann::json& object, const char* key)
{
    const auto* value = present(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        wrongType(*value, key, "a string");
    }
    return value->get<std::string>();
}

} // namespace tessary::JSONFields
