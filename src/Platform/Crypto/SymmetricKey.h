#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tessary::platform {

// A 256-bit key for AES-256-GCM. Its bytes are wiped when the key is destroyed.
class SymmetricKey {
public:
    static constexpr std::size_t size = 32;

    explicit SymmetricKey(const std::array<std::uint8_t, size>& bytes);
    ~SymmetricKey();
    SymmetricKey(const SymmetricKey&) = default;
    SymmetricKey& operator=(const SymmetricKey&) = default;

    // A key from exactly 32 raw bytes; none for any other length.
    static std::optional<SymmetricKey> fromBytes(std::string_view bytes);

    const std::uint8_t* data() const { return bytes_.data(); }
    std::string_view bytes() const { return { reinterpret_cast<const char*>(bytes_.data()), size }; }

    bool operator==(const SymmetricKey& other) const { return bytes_ == other.bytes_; }

private:
    std::array<std::uint8_t, size> bytes_;
};

} // namespace tessary::platform
