#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace tessary::platform {

// Bytes from the operating system's cryptographically secure generator.
namespace SecureRandom {

// `count` random bytes, or none when the generator fails.
std::optional<std::string> bytes(std::size_t count);

} // namespace SecureRandom

} // namespace tessary::platform
