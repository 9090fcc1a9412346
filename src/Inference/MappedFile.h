#pragma once

#include <cstddef>
#include <filesystem>
#include <span>

namespace tessary::inference {

// A whole file mapped read-only into memory. Pages come from the page cache on first touch; nothing is
// copied. Moving keeps the mapping's address, so views into it stay valid.
class MappedFile {
public:
    MappedFile() = default;
    // Throws ModelFileError ("file") when the file cannot be opened or mapped.
    explicit MappedFile(const std::filesystem::path& path);
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::span<const std::byte> bytes() const { return { m_data, m_size }; }

private:
    void release();

    const std::byte* m_data = nullptr;
    std::size_t m_size = 0;
};

} // namespace tessary::inference
