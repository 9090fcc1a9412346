#pragma once

#include <cstdint>
#include <string_view>

namespace tessary::inference {

// The element types a tensor can hold. Q8_0 packs 32 values into a block of an f16 scale and 32 int8 values;
// Affine4 and Affine8 are groups of 4- or 8-bit unsigned values packed into 32-bit words, each group with its
// own scale and bias (w = scale * q + bias), the scales and biases held in tensors of their own.
enum class ElementType {
    F32,
    F16,
    BF16,
    F64,
    I8,
    U8,
    I16,
    U16,
    I32,
    U32,
    I64,
    U64,
    Bool,
    Q8_0,
    Affine4,
    Affine8,
};

inline constexpr std::int64_t q8BlockValues = 32;
inline constexpr std::int64_t q8BlockBytes = 34;

// The bytes a row of `values` elements takes, or -1 when that count cannot form whole blocks or its size does
// not fit in 64 bits.
std::int64_t rowByteSize(ElementType type, std::int64_t values);

std::string_view elementTypeName(ElementType type);

} // namespace tessary::inference
