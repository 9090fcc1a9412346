#include "Inference/GGUFFile.h"

#include "Inference/ByteCursor.h"
#include "Inference/ModelFileError.h"

#include <algorithm>
#include <vector>

namespace tessary::inference {

namespace {

constexpr std::uint32_t ggufMagic = 0x46554747; // "GGUF"
constexpr std::uint32_t maximumDimensions = 4;
// The smallest encoding of a metadata entry (an empty key, a type, one byte) and of a tensor description
// (an empty name, one dimension, a type and an offset).
constexpr std::uint64_t smallestEntry = 8 + 4 + 1;
constexpr std::uint64_t smallestTensorInfo = 8 + 4 + 8 + 4 + 8;

std::uint64_t scalarSize(GGUFValueType type)
{
    switch (type) {
    case GGUFValueType::U8:
    case GGUFValueType::I8:
    case GGUFValueType::Bool:
        return 1;
    case GGUFValueType::U16:
    case GGUFValueType::I16:
        return 2;
    case GGUFValueType::U32:
    case GGUFValueType::I32:
    case GGUFValueType::F32:
        return 4;
    case GGUFValueType::U64:
    case GGUFValueType::I64:
    case GGUFValueType::F64:
        return 8;
    default:
        return 0;
    }
}

GGUFValueType readValueType(ByteCursor& cursor, const std::string& field)
{
    const auto raw = cursor.read<std::uint32_t>(field);
    if (raw > std::uint32_t(GGUFValueType::F64))
        throw ModelFileError(field, "is " + std::to_string(raw) + ", an unknown value type");
    return GGUFValueType(raw);
}

template <typename T> T readAs(ByteCursor& cursor, const std::string& field)
{
    return cursor.read<T>(field);
}

GGUFValue readScalar(ByteCursor& cursor, GGUFValueType type, const std::string& field)
{
    switch (type) {
    case GGUFValueType::U8:
        return { type, std::uint64_t(readAs<std::uint8_t>(cursor, field)) };
    case GGUFValueType::I8:
        return { type, std::int64_t(readAs<std::int8_t>(cursor, field)) };
    case GGUFValueType::U16:
        return { type, std::uint64_t(readAs<std::uint16_t>(cursor, field)) };
    case GGUFValueType::I16:
        return { type, std::int64_t(readAs<std::int16_t>(cursor, field)) };
    case GGUFValueType::U32:
        return { type, std::uint64_t(readAs<std::uint32_t>(cursor, field)) };
    case GGUFValueType::I32:
        return { type, std::int64_t(readAs<std::int32_t>(cursor, field)) };
    case GGUFValueType::U64:
        return { type, readAs<std::uint64_t>(cursor, field) };
    case GGUFValueType::I64:
        return { type, readAs<std::int64_t>(cursor, field) };
    case GGUFValueType::F32:
        return { type, double(readAs<float>(cursor, field)) };
    case GGUFValueType::F64:
        return { type, readAs<double>(cursor, field) };
    case GGUFValueType::Bool: {
        const auto raw = readAs<std::uint8_t>(cursor, field);
        if (raw > 1)
            throw ModelFileError(field, "is " + std::to_string(raw) + ", not a boolean");
        return { type, raw == 1 };
    }
    case GGUFValueType::String:
        return { type, cursor.readString(field) };
    default:
        throw ModelFileError(field, "is not a scalar");
    }
}

GGUFArray readArray(ByteCursor& cursor, const std::string& field)
{
    GGUFArray array;
    array.elementType = readValueType(cursor, field + " element type");
    if (array.elementType == GGUFValueType::Array)
        throw ModelFileError(field + " element type", "is an array of arrays");
    array.count = cursor.read<std::uint64_t>(field + " count");
    if (array.elementType == GGUFValueType::String) {
        cursor.requireRoom(array.count, 8, field + " count");
        array.strings.reserve(std::size_t(array.count));
        for (std::uint64_t i = 0; i < array.count; ++i)
            array.strings.push_back(cursor.readString(field + " element " + std::to_string(i)));
        return array;
    }
    const std::uint64_t size = scalarSize(array.elementType);
    cursor.requireRoom(array.count, size, field + " count");
    array.numbers = cursor.take(array.count * size, field);
    if (array.elementType == GGUFValueType::Bool) {
        for (std::byte b : array.numbers)
            if (std::uint8_t(b) > 1)
                throw ModelFileError(field, "holds a value that is not a boolean");
    }
    return array;
}

GGUFValue readValue(ByteCursor& cursor, const std::string& field)
{
    const GGUFValueType type = readValueType(cursor, field + " type");
    if (type == GGUFValueType::Array)
        return { type, readArray(cursor, field) };
    return readScalar(cursor, type, field);
}

std::optional<ElementType> tensorType(std::uint32_t ggmlType)
{
    switch (ggmlType) {
    case 0:
        return ElementType::F32;
    case 1:
        return ElementType::F16;
    case 8:
        return ElementType::Q8_0;
    case 24:
        return ElementType::I8;
    case 25:
        return ElementType::I16;
    case 26:
        return ElementType::I32;
    case 27:
        return ElementType::I64;
    case 28:
        return ElementType::F64;
    case 30:
        return ElementType::BF16;
    default:
        return std::nullopt;
    }
}

struct TensorInfo {
    std::string name;
    ElementType type;
    std::vector<std::int64_t> shape;
    std::uint64_t offset;
    std::uint64_t size;
};

std::uint64_t checkedSize(const std::string& field, ElementType type, const std::vector<std::int64_t>& shape)
{
    const std::int64_t size = Tensor::checkedByteSize(type, shape);
    if (size < 0)
        throw ModelFileError(
            field + " dimensions", "do not give whole blocks and a size that fits in 64 bits");
    return std::uint64_t(size);
}

TensorInfo readTensorInfo(ByteCursor& cursor, std::uint64_t index)
{
    const std::string field = "tensor " + std::to_string(index);
    TensorInfo info;
    info.name = std::string(cursor.readString(field + " name"));
    const std::string named = "tensor '" + info.name + "'";
    const auto dimensions = cursor.read<std::uint32_t>(named + " dimension count");
    if (dimensions == 0 || dimensions > maximumDimensions)
        throw ModelFileError(named + " dimension count", "is " + std::to_string(dimensions) + ", not 1 to 4");
    info.shape.resize(dimensions);
    // The file lists the innermost dimension first; shapes here list the outermost first.
    for (std::uint32_t d = 0; d < dimensions; ++d) {
        const std::string dimension = named + " dimension " + std::to_string(d);
        const auto extent = cursor.read<std::uint64_t>(dimension);
        if (extent > std::uint64_t(INT64_MAX))
            throw ModelFileError(dimension, "is " + std::to_string(extent) + ", too large");
        info.shape[dimensions - 1 - d] = std::int64_t(extent);
    }
    const auto rawType = cursor.read<std::uint32_t>(named + " type");
    const auto type = tensorType(rawType);
    if (!type)
        throw ModelFileError(
            named + " type", "is " + std::to_string(rawType) + ", an unsupported tensor type");
    info.type = *type;
    info.size = checkedSize(named, info.type, info.shape);
    info.offset = cursor.read<std::uint64_t>(named + " offset");
    return info;
}

void checkTensorPlacement(std::vector<TensorInfo>& infos, std::uint64_t alignment, std::uint64_t dataSize)
{
    for (const TensorInfo& info : infos) {
        const std::string field = "tensor '" + info.name + "' offset";
        if (info.offset % alignment != 0)
            throw ModelFileError(field, "is not a multiple of the alignment");
        if (info.offset > dataSize || info.size > dataSize - info.offset)
            throw ModelFileError(field, "places the tensor past the end of the file");
    }
    std::sort(infos.begin(), infos.end(), [](const auto& a, const auto& b) { return a.offset < b.offset; });
    for (std::size_t i = 1; i < infos.size(); ++i) {
        if (infos[i - 1].offset + infos[i - 1].size > infos[i].offset)
            throw ModelFileError(
                "tensor '" + infos[i].name + "' offset", "overlaps tensor '" + infos[i - 1].name + "'");
    }
}

} // namespace

GGUFFile GGUFFile::open(const std::filesystem::path& path)
{
    GGUFFile file;
    file.m_file = MappedFile(path);
    file.parse(file.m_file.bytes());
    return file;
}

GGUFFile GGUFFile::fromBytes(std::span<const std::byte> bytes)
{
    GGUFFile file;
    file.parse(bytes);
    return file;
}

void GGUFFile::parse(std::span<const std::byte> bytes)
{
    ByteCursor cursor(bytes);
    if (cursor.read<std::uint32_t>("magic") != ggufMagic)
        throw ModelFileError("magic", "is not GGUF");
    m_version = cursor.read<std::uint32_t>("version");
    if (m_version != 3)
        throw ModelFileError("version", "is " + std::to_string(m_version) + ", not 3");
    const auto tensorCount = cursor.read<std::uint64_t>("tensor count");
    const auto metadataCount = cursor.read<std::uint64_t>("metadata count");
    cursor.requireRoom(metadataCount, smallestEntry, "metadata count");
    for (std::uint64_t i = 0; i < metadataCount; ++i) {
        std::string key(cursor.readString("metadata key " + std::to_string(i)));
        GGUFValue value = readValue(cursor, "metadata '" + key + "'");
        if (!m_metadata.emplace(key, std::move(value)).second)
            throw ModelFileError("metadata '" + key + "'", "appears twice");
    }
    if (const GGUFValue* alignment = find("general.alignment")) {
        const auto* value = std::get_if<std::uint64_t>(&alignment->value);
        if (alignment->type != GGUFValueType::U32 || *value == 0 || (*value & (*value - 1)) != 0)
            throw ModelFileError("general.alignment", "is not a power of two");
        m_alignment = *value;
    }
    cursor.requireRoom(tensorCount, smallestTensorInfo, "tensor count");
    std::vector<TensorInfo> infos;
    infos.reserve(std::size_t(tensorCount));
    for (std::uint64_t i = 0; i < tensorCount; ++i)
        infos.push_back(readTensorInfo(cursor, i));

    const std::uint64_t headerEnd = cursor.position();
    const std::uint64_t dataStart = (headerEnd + m_alignment - 1) / m_alignment * m_alignment;
    if (dataStart > bytes.size() && tensorCount > 0)
        throw ModelFileError("data section", "starts past the end of the file");
    const std::uint64_t dataSize = dataStart <= bytes.size() ? bytes.size() - dataStart : 0;
    checkTensorPlacement(infos, m_alignment, dataSize);
    for (TensorInfo& info : infos) {
        Tensor view(info.type, std::move(info.shape), bytes.data() + dataStart + info.offset);
        if (!m_tensors.emplace(info.name, std::move(view)).second)
            throw ModelFileError("tensor '" + info.name + "' name", "appears twice");
    }
}

const GGUFValue* GGUFFile::find(std::string_view key) const
{
    const auto it = m_metadata.find(key);
    return it == m_metadata.end() ? nullptr : &it->second;
}

std::optional<std::string_view> GGUFFile::string(std::string_view key) const
{
    const GGUFValue* value = find(key);
    if (!value)
        return std::nullopt;
    if (const auto* text = std::get_if<std::string_view>(&value->value))
        return *text;
    return std::nullopt;
}

std::optional<std::uint64_t> GGUFFile::unsignedInteger(std::string_view key) const
{
    const GGUFValue* value = find(key);
    if (!value)
        return std::nullopt;
    if (const auto* number = std::get_if<std::uint64_t>(&value->value))
        return *number;
    return std::nullopt;
}

const Tensor& GGUFFile::tensor(std::string_view name) const
{
    const auto it = m_tensors.find(name);
    if (it == m_tensors.end())
        throw ModelFileError("tensor '" + std::string(name) + "'", "is missing");
    return it->second;
}

} // namespace tessary::inference
