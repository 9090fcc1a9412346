#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace tessary::inference {

// Reads little-endian values from a byte range front to back. Every read is checked against the bytes left
// and throws ModelFileError naming the field being read when the range ends too early.
class ByteCursor {
public:
    explicit ByteCursor(std::span<const std::byte> bytes)
        : m_bytes(bytes)
    {
    }

    template <typename T> T read(const std::string& field)
    {
        T value;
        std::memcpy(&value, take(sizeof(T), field).data(), sizeof(T));
        return value;
    }

    std::span<const std::byte> take(std::uint64_t count, const std::string& field);
    std::string_view readString(const std::string& field);
    // Fails unless `count` items of at least `minimumSize` bytes each can still follow.
    void requireRoom(std::uint64_t count, std::uint64_t minimumSize, const std::string& field) const;

    std::size_t position() const { return m_position; }
    std::size_t remaining() const { return m_bytes.size() - m_position; }

private:
    std::span<const std::byte> m_bytes;
    std::size_t m_position = 0;
};

} // namespace tessary::inference
