#include "Inference/ElementType.h"

namespace tessary::inference {

namespace {

std::int64_t plainSize(ElementType type)
{
    switch (type) {
    case ElementType::F64:
    case ElementType::I64:
    case ElementType::U64:
        return 8;
    case ElementType::F32:
    case ElementType::I32:
    case ElementType::U32:
        return 4;
    case ElementType::F16:
    case ElementType::BF16:
    case ElementType::I16:
    case ElementType::U16:
        return 2;
    case ElementType::I8:
    case ElementType::U8:
    case ElementType::Bool:
        return 1;
    default:
        return 0;
    }
}

} // namespace

std::int64_t rowByteSize(ElementType type, std::int64_t values)
{
    // Values per group of bytes and the group's size in bytes.
    std::int64_t perGroup = 1;
    std::int64_t groupBytes = plainSize(type);
    if (type == ElementType::Q8_0) {
        perGroup = q8BlockValues;
        groupBytes = q8BlockBytes;
    } else if (type == ElementType::Affine4) {
        perGroup = 8;
        groupBytes = 4;
    } else if (type == ElementType::Affine8) {
        perGroup = 4;
        groupBytes = 4;
    }
    std::int64_t bytes = 0;
    if (values < 0 || values % perGroup != 0 || __builtin_mul_overflow(values / perGroup, groupBytes, &bytes))
        return -1;
    return bytes;
}

std::string_view elementTypeName(ElementType type)
{
    constexpr std::string_view names[] = { "F32", "F16", "BF16", "F64", "I8", "U8", "I16", "U16", "I32",
        "U32", "I64", "U64", "BOOL", "Q8_0", "affine4", "affine8" };
    return names[static_cast<int>(type)];
}

} // namespace tessary::inference
