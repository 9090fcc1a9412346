#include "Inference/SafetensorsFile.h"

#include "Inference/ByteCursor.h"
#include "Inference/ModelFileError.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace tessary::inference {

namespace {

using nlohmann::json;

std::optional<ElementType> dtypeOf(std::string_view name)
{
    static const std::map<std::string_view, ElementType> types { { "F32", ElementType::F32 },
        { "F16", ElementType::F16 }, { "BF16", ElementType::BF16 }, { "F64", ElementType::F64 },
        { "I8", ElementType::I8 }, { "U8", ElementType::U8 }, { "I16", ElementType::I16 },
        { "U16", ElementType::U16 }, { "I32", ElementType::I32 }, { "U32", ElementType::U32 },
        { "I64", ElementType::I64 }, { "U64", ElementType::U64 }, { "BOOL", ElementType::Bool } };
    const auto it = types.find(name);
    return it == types.end() ? std::nullopt : std::optional(it->second);
}

struct Entry {
    std::string name;
    ElementType type;
    std::vector<std::int64_t> shape;
    std::uint64_t begin;
    std::uint64_t end;
};

// Parses the header, failing on a key that appears twice in one object (the JSON library would keep the
// last).
json parseHeader(std::string_view text)
{
    std::vector<std::set<std::string>> keysPerObject;
    std::optional<std::string> duplicate;
    auto watch = [&](int, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::object_start)
            keysPerObject.emplace_back();
        else if (event == json::parse_event_t::object_end)
            keysPerObject.pop_back();
        else if (event == json::parse_event_t::key
            && !keysPerObject.back().insert(parsed.get<std::string>()).second)
            duplicate = parsed.get<std::string>();
        return true;
    };
    json header;
    try {
        header = json::parse(text.begin(), text.end(), watch);
    } catch (const json::exception& error) {
        throw ModelFileError("header", std::string("is not valid JSON (") + error.what() + ")");
    }
    if (duplicate)
        throw ModelFileError("header key '" + *duplicate + "'", "appears twice");
    if (!header.is_object())
        throw ModelFileError("header", "is not a JSON object");
    return header;
}

std::uint64_t unsignedField(const json& value, const std::string& field)
{
    if (!value.is_number_unsigned())
        throw ModelFileError(field, "is not a non-negative integer");
    return value.get<std::uint64_t>();
}

Entry readEntry(const std::string& name, const json& description)
{
    const std::string field = "tensor '" + name + "'";
    if (!description.is_object())
        throw ModelFileError(field, "is not a JSON object");
    for (const char* key : { "dtype", "shape", "data_offsets" }) {
        if (!description.contains(key))
            throw ModelFileError(field + " " + key, "is missing");
    }
    const json& dtype = description["dtype"];
    const auto type = dtype.is_string() ? dtypeOf(dtype.get<std::string>()) : std::nullopt;
    if (!type)
        throw ModelFileError(field + " dtype", "is not a known element type");
    Entry entry { name, *type, {}, 0, 0 };
    const json& shape = description["shape"];
    if (!shape.is_array() || shape.size() > 8)
        throw ModelFileError(field + " shape", "is not a list of at most 8 dimensions");
    for (const json& extent : shape) {
        const std::uint64_t value = unsignedField(extent, field + " shape");
        if (value > std::uint64_t(INT64_MAX))
            throw ModelFileError(field + " shape", "gives a size that does not fit in 64 bits");
        entry.shape.push_back(std::int64_t(value));
    }
    const std::int64_t bytes = Tensor::checkedByteSize(*type, entry.shape);
    if (bytes < 0)
        throw ModelFileError(field + " shape", "gives a size that does not fit in 64 bits");
    const json& offsets = description["data_offsets"];
    if (!offsets.is_array() || offsets.size() != 2)
        throw ModelFileError(field + " data_offsets", "is not a pair of offsets");
    entry.begin = unsignedField(offsets[0], field + " data_offsets");
    entry.end = unsignedField(offsets[1], field + " data_offsets");
    if (entry.end < entry.begin)
        throw ModelFileError(field + " data_offsets", "end before they begin");
    if (std::uint64_t(bytes) != entry.end - entry.begin)
        throw ModelFileError(field + " data_offsets", "do not match its shape and dtype");
    return entry;
}

std::map<std::string, std::string, std::less<>> readMetadata(const json& metadata)
{
    if (!metadata.is_object())
        throw ModelFileError("__metadata__", "is not a JSON object");
    std::map<std::string, std::string, std::less<>> result;
    for (const auto& [key, value] : metadata.items()) {
        if (!value.is_string())
            throw ModelFileError("__metadata__ '" + key + "'", "is not a string");
        result.emplace(key, value.get<std::string>());
    }
    return result;
}

void checkEntryPlacement(std::vector<Entry>& entries, std::uint64_t dataSize)
{
    for (const Entry& entry : entries) {
        if (entry.end > dataSize)
            throw ModelFileError("tensor '" + entry.name + "' data_offsets", "lie past the end of the file");
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.begin < b.begin; });
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (entries[i - 1].end > entries[i].begin)
            throw ModelFileError("tensor '" + entries[i].name + "' data_offsets",
                "overlap tensor '" + entries[i - 1].name + "'");
    }
}

} // namespace

SafetensorsFile SafetensorsFile::open(const std::filesystem::path& path)
{
    SafetensorsFile file;
    file.m_file = MappedFile(path);
    file.parse(file.m_file.bytes());
    return file;
}

SafetensorsFile SafetensorsFile::fromBytes(std::span<const std::byte> bytes)
{
    SafetensorsFile file;
    file.parse(bytes);
    return file;
}

void SafetensorsFile::parse(std::span<const std::byte> bytes)
{
    ByteCursor cursor(bytes);
    const auto headerLength = cursor.read<std::uint64_t>("header length");
    if (headerLength > maximumHeaderBytes)
        throw ModelFileError("header length", "is " + std::to_string(headerLength) + ", larger than allowed");
    const auto headerBytes = cursor.take(headerLength, "header");
    const json header
        = parseHeader({ reinterpret_cast<const char*>(headerBytes.data()), headerBytes.size() });
    std::vector<Entry> entries;
    for (const auto& [key, value] : header.items()) {
        if (key == "__metadata__")
            m_metadata = readMetadata(value);
        else
            entries.push_back(readEntry(key, value));
    }
    const std::byte* data = bytes.data() + cursor.position();
    checkEntryPlacement(entries, cursor.remaining());
    for (Entry& entry : entries)
        m_tensors.emplace(entry.name, Tensor(entry.type, std::move(entry.shape), data + entry.begin));
}

const Tensor& SafetensorsFile::tensor(std::string_view name) const
{
    const auto it = m_tensors.find(name);
    if (it == m_tensors.end())
        throw ModelFileError("tensor '" + std::string(name) + "'", "is missing");
    return it->second;
}

} // namespace tessary::inference
