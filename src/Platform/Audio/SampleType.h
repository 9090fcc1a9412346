#pragma once

#include <cstddef>
#include <string_view>

namespace tessary::platform {

// The type of one PCM sample: signed integers at full scale, or 32-bit float in -1…1.
enum class SampleType { int16, int32, float32 };

constexpr std::size_t bytesPerSample(SampleType type)
{
    return type == SampleType::int16 ? 2 : 4;
}

constexpr std::string_view sampleTypeName(SampleType type)
{
    switch (type) {
    case SampleType::int16:
        return "Int16";
    case SampleType::int32:
        return "Int32";
    case SampleType::float32:
        return "Float32";
    }
    return "?";
}

} // namespace tessary::platform
