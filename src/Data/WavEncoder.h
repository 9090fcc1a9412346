#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tessary {

// The saved audio of a take: a 44-byte RIFF/WAVE header (PCM, one channel, 16 kHz, 16 bits) followed by the
// samples as little-endian signed 16-bit values.
namespace WavEncoder {

constexpr std::uint32_t sampleRate = 16000;
constexpr std::size_t headerSize = 44;

// The 16-bit value of a Float32 sample: 1 or more and NaN give 32767, anything else max(s, -1) × 32767
// truncated toward zero, so -32768 never occurs.
std::int16_t pcmValue(float sample);

// The whole file.
std::string encode16kMono(std::span<const float> samples);

} // namespace WavEncoder

} // namespace tessary
