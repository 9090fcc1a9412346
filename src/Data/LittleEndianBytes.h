#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tessary::testing {

// Little-endian integers read back from written bytes (a WAV header), for the tests.
inline std::uint32_t u32At(const std::string& bytes, std::size_t offset)
{
    auto byte = [&](std::size_t i) { return std::uint32_t(std::uint8_t(bytes[offset + i])); };
    return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

inline std::uint16_t u16At(const std::string& bytes, std::size_t offset)
{
    return std::uint16_t(std::uint8_t(bytes[offset]) | std::uint8_t(bytes[offset + 1]) << 8);
}

} // namespace tessary::testing
