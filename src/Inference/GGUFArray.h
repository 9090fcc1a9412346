#pragma once

#include "Inference/GGUFValueType.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace tessary::inference {

// A GGUF metadata array. Numbers stay in the file and are read on access; strings are views into the file.
struct GGUFArray {
    GGUFValueType elementType = GGUFValueType::U8;
    std::uint64_t count = 0;
    std::span<const std::byte> numbers;
    std::vector<std::string_view> strings;

    template <typename T> T number(std::uint64_t i) const
    {
        T value;
        std::memcpy(&value, numbers.data() + i * sizeof(T), sizeof(T));
        return value;
    }
};

} // namespace tessary::inference
