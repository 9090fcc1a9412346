#include "Inference/SafetensorsShards.h"

#include "Inference/ModelFileError.h"

namespace tessary::inference {

SafetensorsShards::SafetensorsShards(const std::vector<std::filesystem::path>& paths)
{
    m_files.reserve(paths.size());
    for (const auto& path : paths)
        m_files.push_back(SafetensorsFile::open(path));
    for (const SafetensorsFile& file : m_files) {
        for (const auto& [name, tensor] : file.tensors()) {
            if (!m_index.emplace(name, &tensor).second)
                throw ModelFileError("tensor '" + name + "'", "appears in two shards");
        }
    }
}

const Tensor* SafetensorsShards::find(std::string_view name) const
{
    const auto it = m_index.find(name);
    return it == m_index.end() ? nullptr : it->second;
}

const Tensor& SafetensorsShards::tensor(std::string_view name) const
{
    if (const Tensor* found = find(name))
        return *found;
    throw ModelFileError("tensor '" + std::string(name) + "'", "is missing");
}

} // namespace tessary::inference
