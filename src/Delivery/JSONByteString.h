#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace tessary {

// A server's byte string (an ETag, a Last-Modified value) in a JSON record of ours. JSON holds only UTF-8,
// which such a value need not be: one that is not is stored as its bytes in hexadecimal under the key with
// "Hex" appended, so that every byte string comes back exactly.
namespace JSONByteString {

void put(nlohmann::json& object, const std::string& key, const std::string& bytes);
// The value under `key` or its "Hex" form; nullopt when neither is there or it is null. Throws
// std::invalid_argument when it is not a string or not hexadecimal.
std::optional<std::string> get(const nlohmann::json& object, const std::string& key);

} // namespace JSONByteString

} // namespace tessary
