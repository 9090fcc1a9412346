#pragma once

#include "Inference/GGUFValue.h"
#include "Inference/MappedFile.h"
#include "Inference/Tensor.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tessary::inference {

// A GGUF (version 3) model file: its metadata and its tensors, viewed in place in the mapped file. Every
// count, length and offset is checked against the file before use; anything inconsistent throws
// ModelFileError naming the field.
class GGUFFile {
public:
    static GGUFFile open(const std::filesystem::path& path);
    // Reads a file already in memory; the bytes must outlive the result.
    static GGUFFile fromBytes(std::span<const std::byte> bytes);

    std::uint32_t version() const { return m_version; }
    std::uint64_t alignment() const { return m_alignment; }
    const std::map<std::string, GGUFValue, std::less<>>& metadata() const { return m_metadata; }
    const std::map<std::string, Tensor, std::less<>>& tensors() const { return m_tensors; }

    const GGUFValue* find(std::string_view key) const;
    std::optional<std::string_view> string(std::string_view key) const;
    std::optional<std::uint64_t> unsignedInteger(std::string_view key) const;
    // Throws ModelFileError when the file has no tensor of that name.
    const Tensor& tensor(std::string_view name) const;

private:
    GGUFFile() = default;
    void parse(std::span<const std::byte> bytes);

    MappedFile m_file;
    std::uint32_t m_version = 0;
    std::uint64_t m_alignment = 32;
    std::map<std::string, GGUFValue, std::less<>> m_metadata;
    std::map<std::string, Tensor, std::less<>> m_tensors;
};

} // namespace tessary::inference
