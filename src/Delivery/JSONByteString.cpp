#include "Delivery/JSONByteString.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <stdexcept>
#include <system_error>

namespace tessary::JSONByteString {

namespace {

bool jsonCanHold(const std::string& text)
{
    try {
        static_cast<void>(nlohmann::json(text).dump());
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

std::string hexOf(const std::string& bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0xF];
    }
    return hex;
}

std::string bytesOfHex(const std::string& hex)
{
    if (hex.size() % 2 != 0) {
        throw std::invalid_argument("odd number of hexadecimal digits");
    }
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
        if (error != std::errc() || end != hex.data() + i + 2) {
            throw std::invalid_argument("not hexadecimal");
        }
        bytes += char(value);
    }
    return bytes;
}

std::optional<std::string> text(const nlohmann::json& object, const std::string& key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!found->is_string()) {
        throw std::invalid_argument(key + " is not a string");
    }
    return found->get<std::string>();
}

} // namespace

void put(nlohmann::json& object, const std::string& key, const std::string& bytes)
{
    if (jsonCanHold(bytes)) {
        object[key] = bytes;
    } else {
        object[key + "Hex"] = hexOf(bytes);
    }
}

std::optional<std::string> get(const nlohmann::json& object, const std::string& key)
{
    if (auto plain = text(object, key)) {
        return plain;
    }
    if (auto hex = text(object, key + "Hex")) {
        return bytesOfHex(*hex);
    }
    return std::nullopt;
}

} // namespace tessary::JSONByteString
