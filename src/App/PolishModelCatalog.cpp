#include "App/PolishModelCatalog.h"

#include <algorithm>

namespace tessary::PolishModelCatalog {

const std::vector<Model>& registered()
{
    static const std::vector<Model> models {
        { "qwen2b", "N1 Flash", "wordmere-polish-2b", "Fine-tuned 2 billion parameter model", 0.965 },
        { "qwen4b", "D1 Azu", "wordmere-polish-4b", "Fine-tuned 4 billion parameter model", 2.161 },
    };
    return models;
}

const std::vector<std::string>& availableIDs()
{
    static const std::vector<std::string> ids { "qwen4b" };
    return ids;
}

std::vector<Model> available()
{
    std::vector<Model> models;
    for (const auto& id : availableIDs()) {
        auto found = std::find_if(
            registered().begin(), registered().end(), [&](const Model& model) { return model.id == id; });
        if (found != registered().end()) {
            models.push_back(*found);
        }
    }
    return models;
}

bool isAvailable(std::string_view id)
{
    return std::find(availableIDs().begin(), availableIDs().end(), id) != availableIDs().end();
}

} // namespace tessary::PolishModelCatalog
