#pragma once

#include "Inference/MappedFile.h"
#include "Inference/Tensor.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace tessary::inference {

// One safetensors file: an 8-byte little-endian header length, a JSON header naming each tensor's dtype,
// shape and byte range, then the data. Every range is checked to lie inside the data section, to match its
// shape and dtype and not to overlap another; anything else throws ModelFileError naming the field.
class SafetensorsFile {
public:
    // The largest header accepted; real headers are a few megabytes at most.
    static constexpr std::uint64_t maximumHeaderBytes = 100'000'000;

    static SafetensorsFile open(const std::filesystem::path& path);
    // Reads a file already in memory; the bytes must outlive the result.
    static SafetensorsFile fromBytes(std::span<const std::byte> bytes);

    const std::map<std::string, Tensor, std::less<>>& tensors() const { return m_tensors; }
    const std::map<std::string, std::string, std::less<>>& metadata() const { return m_metadata; }
    // Throws ModelFileError when the file has no tensor of that name.
    const Tensor& tensor(std::string_view name) const;

private:
    SafetensorsFile() = default;
    void parse(std::span<const std::byte> bytes);

    MappedFile m_file;
    std::map<std::string, Tensor, std::less<>> m_tensors;
    std::map<std::string, std::string, std::less<>> m_metadata;
};

} // namespace tessary::inference
