#pragma once

#include "Inference/GGUFArray.h"
#include "Inference/GGUFValueType.h"

#include <cstdint>
#include <string_view>
#include <variant>

namespace tessary::inference {

// One GGUF metadata value: unsigned and signed integers widened to 64 bits, floats to double, a boolean, a
// string (a view into the file) or an array. `type` keeps the type the file gave.
struct GGUFValue {
    GGUFValueType type = GGUFValueType::U8;
    std::variant<std::uint64_t, std::int64_t, double, bool, std::string_view, GGUFArray> value;
};

} // namespace tessary::inference
