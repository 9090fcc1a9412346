#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <filesystem>

namespace tessary::inference {

// The JSON files of a model folder, read within the bounded reader's limits.
namespace ModelJsonFile {

// config.json, generation_config.json, tokenizer_config.json: a few kilobytes in practice.
inline constexpr std::size_t smallFileBytes = std::size_t(4) << 20;
// tokenizer.json: its vocabulary and merges, about 11 MB for the Qwen3 family.
inline constexpr std::size_t tokenizerFileBytes = std::size_t(64) << 20;

// The object in `file`. Throws ModelFileError naming the file when it cannot be read, is not a regular file,
// is larger than `maxBytes`, is nested too deeply or is not a JSON object.
nlohmann::json readObject(const std::filesystem::path& file, std::size_t maxBytes);

} // namespace ModelJsonFile

} // namespace tessary::inference
