#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace tessary::inference {

// Conversions between f32 and the two 16-bit float formats, bit-exact with the hardware conversions
// (round to nearest even, NaN kept as NaN).
inline float halfToFloat(std::uint16_t h)
{
    const std::uint32_t sign = std::uint32_t(h & 0x8000u) << 16;
    const std::uint32_t exponent = (h >> 10) & 0x1fu;
    std::uint32_t mantissa = h & 0x3ffu;
    if (exponent == 0x1f)
        return std::bit_cast<float>(sign | 0x7f800000u | (mantissa << 13));
    if (exponent != 0)
        return std::bit_cast<float>(sign | ((exponent + 112) << 23) | (mantissa << 13));
    if (mantissa == 0)
        return std::bit_cast<float>(sign);
    // Subnormal: the value is mantissa * 2^-24.
    const float magnitude = float(mantissa) * 5.9604644775390625e-8f;
    return sign ? -magnitude : magnitude;
}

inline std::uint16_t floatToHalf(float value)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const std::uint16_t sign = std::uint16_t((bits >> 16) & 0x8000u);
    const std::uint32_t magnitude = bits & 0x7fffffffu;
    if (magnitude > 0x7f800000u)
        return sign | 0x7e00u;
    if (magnitude >= 0x477ff000u)
        return sign | 0x7c00u;
    if (magnitude < 0x38800000u) {
        // Subnormal or zero: round magnitude / 2^-24 to the nearest even integer.
        const float scaled = std::bit_cast<float>(magnitude) * 16777216.0f;
        const float rounded = scaled + 8388608.0f - 8388608.0f;
        return sign | std::uint16_t(rounded);
    }
    const std::uint32_t roundBit = (magnitude >> 13) & 1u;
    const std::uint32_t rounded = magnitude + 0xfffu + roundBit;
    return sign | std::uint16_t((rounded - 0x38000000u) >> 13);
}

inline float bf16ToFloat(std::uint16_t b)
{
    return std::bit_cast<float>(std::uint32_t(b) << 16);
}

inline std::uint16_t floatToBf16(float value)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    if ((bits & 0x7fffffffu) > 0x7f800000u)
        return std::uint16_t((bits >> 16) | 0x40u);
    return std::uint16_t((bits + 0x7fffu + ((bits >> 16) & 1u)) >> 16);
}

inline std::uint16_t loadU16(const void* p)
{
    std::uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace tessary::inference
