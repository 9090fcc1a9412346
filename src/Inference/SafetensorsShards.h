#pragma once

#include "Inference/SafetensorsFile.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::inference {

// A model stored as several safetensors files. Tensor names are unique across the shards; a name found in two
// of them throws ModelFileError.
class SafetensorsShards {
public:
    explicit SafetensorsShards(const std::vector<std::filesystem::path>& paths);

    const std::vector<SafetensorsFile>& files() const { return m_files; }
    const Tensor* find(std::string_view name) const;
    // Throws ModelFileError when no shard has a tensor of that name.
    const Tensor& tensor(std::string_view name) const;

private:
    std::vector<SafetensorsFile> m_files;
    std::map<std::string, const Tensor*, std::less<>> m_index;
};

} // namespace tessary::inference
