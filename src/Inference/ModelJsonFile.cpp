#include "Inference/ModelJsonFile.h"

#include "Inference/BoundedJson.h"
#include "Inference/BoundedJsonError.h"
#include "Inference/ModelFileError.h"

#include <nlohmann/json.hpp>

#include <string>

namespace tessary::inference::ModelJsonFile {

nlohmann::json readObject(const std::filesystem::path& file, std::size_t maxBytes)
{
    const std::string name = file.filename().string();
    nlohmann::json document;
    try {
        document = BoundedJson::readFile(file, maxBytes);
    } catch (const BoundedJsonError& error) {
        throw ModelFileError(name, error.problem());
    }
    if (!document.is_object())
        throw ModelFileError(name, "is not a JSON object");
    return document;
}

} // namespace tessary::inference::ModelJsonFile
