// The config.json reader under libFuzzer: any bytes either read as a configuration or are refused with
// ModelFileError.
#include "Inference/BoundedJson.h"
#include "Inference/BoundedJsonError.h"
#include "Inference/ModelFileError.h"
#include "Inference/QwenConfig.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    nlohmann::json document;
    try {
        document = tessary::inference::BoundedJson::parse({ reinterpret_cast<const char*>(data), size });
    } catch (const tessary::inference::BoundedJsonError&) {
        return 0;
    }
    if (!document.is_object()) {
        return 0;
    }
    try {
        const auto config = tessary::inference::QwenConfig::fromJson(document, "config.json");
        static_cast<void>(config.quantFor("model.layers.0.mlp.down_proj"));
    } catch (const tessary::inference::ModelFileError&) {
    }
    return 0;
}
