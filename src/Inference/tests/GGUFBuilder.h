#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tessary::inference::testing {

// Writes GGUF files for the reader tests and remembers where each field went, so a test can cut the file
// inside any field or overwrite one with a damaged value.
class GGUFBuilder {
public:
    struct Field {
        std::size_t position;
        std::size_t size;
    };

    template <typename T> GGUFBuilder& put(const std::string& field, T value)
    {
        m_fields[field] = { m_bytes.size(), sizeof value };
        const auto* raw = reinterpret_cast<const std::byte*>(&value);
        m_bytes.insert(m_bytes.end(), raw, raw + sizeof value);
        return *this;
    }

    GGUFBuilder& putString(const std::string& field, const std::string& text)
    {
        put<std::uint64_t>(field + " length", text.size());
        m_fields[field] = { m_bytes.size(), text.size() };
        const auto* raw = reinterpret_cast<const std::byte*>(text.data());
        m_bytes.insert(m_bytes.end(), raw, raw + text.size());
        return *this;
    }

    GGUFBuilder& header(std::uint64_t tensors, std::uint64_t entries)
    {
        return put<std::uint32_t>("magic", 0x46554747)
            .put<std::uint32_t>("version", 3)
            .put<std::uint64_t>("tensor count", tensors)
            .put<std::uint64_t>("metadata count", entries);
    }

    // A tensor description; dims are innermost first, as in the file.
    GGUFBuilder& tensorInfo(std::size_t index, const std::string& name,
        const std::vector<std::uint64_t>& dims, std::uint32_t type, std::uint64_t offset)
    {
        putString("tensor " + std::to_string(index) + " name", name);
        put<std::uint32_t>("tensor '" + name + "' dimension count", std::uint32_t(dims.size()));
        for (std::size_t d = 0; d < dims.size(); ++d)
            put<std::uint64_t>("tensor '" + name + "' dimension " + std::to_string(d), dims[d]);
        put<std::uint32_t>("tensor '" + name + "' type", type);
        return put<std::uint64_t>("tensor '" + name + "' offset", offset);
    }

    // Pads to the alignment and marks the start of the data section.
    GGUFBuilder& beginData(std::size_t alignment = 32)
    {
        m_bytes.resize((m_bytes.size() + alignment - 1) / alignment * alignment);
        m_dataStart = m_bytes.size();
        return *this;
    }

    // Appends bytes at `offset` from the data section's start.
    GGUFBuilder& data(std::size_t offset, const void* bytes, std::size_t size)
    {
        m_bytes.resize(std::max(m_bytes.size(), m_dataStart + offset + size));
        std::memcpy(m_bytes.data() + m_dataStart + offset, bytes, size);
        return *this;
    }

    template <typename T> void overwrite(const std::string& field, T value)
    {
        std::memcpy(m_bytes.data() + m_fields.at(field).position, &value, sizeof value);
    }

    const Field& field(const std::string& name) const { return m_fields.at(name); }
    const std::map<std::string, Field>& fields() const { return m_fields; }
    const std::vector<std::byte>& bytes() const { return m_bytes; }
    std::size_t dataStart() const { return m_dataStart; }

private:
    std::vector<std::byte> m_bytes;
    std::map<std::string, Field> m_fields;
    std::size_t m_dataStart = 0;
};

} // namespace tessary::inference::testing
