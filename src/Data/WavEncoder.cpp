#include "Data/WavEncoder.h"

#include <algorithm>
#include <cmath>

namespace tessary::WavEncoder {

namespace {

void put16(std::string& out, std::uint16_t value)
{
    out.push_back(char(value & 0xff));
    out.push_back(char(value >> 8));
}

void put32(std::string& out, std::uint32_t value)
{
    put16(out, std::uint16_t(value & 0xffff));
    put16(out, std::uint16_t(value >> 16));
}

} // namespace

std::int16_t pcmValue(float sample)
{
    if (std::isnan(sample) || sample >= 1.0F) {
        return 32767;
    }
    return std::int16_t(std::trunc(double(std::max(sample, -1.0F)) * 32767.0));
}

std::string encode16kMono(std::span<const float> samples)
{
    auto dataSize = std::uint32_t(samples.size() * 2);
    std::string out;
    out.reserve(headerSize + dataSize);
    out.append("RIFF");
    put32(out, 36 + dataSize);
    out.append("WAVEfmt ");
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, sampleRate);
    put32(out, sampleRate * 2);
    put16(out, 2);
    put16(out, 16);
    out.append("data");
    put32(out, dataSize);
    for (float sample : samples) {
        put16(out, std::uint16_t(pcmValue(sample)));
    }
    return out;
}

} // namespace tessary::WavEncoder
