// The tokenizer.json reader under libFuzzer: any bytes either load as a tokenizer that then encodes and
// decodes a text, or are refused with ModelFileError.
#include "Inference/BoundedJson.h"
#include "Inference/BoundedJsonError.h"
#include "Inference/BpeTokenizer.h"
#include "Inference/ModelFileError.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>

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
        const auto tokenizer = tessary::inference::BpeTokenizer::fromJson(document, nlohmann::json::object());
        const auto ids = tokenizer->encode("Hello, w\xC3\xB6rld <|im_end|> 123\n\tcafe\xCC\x81");
        static_cast<void>(tokenizer->decode(ids, true));
        static_cast<void>(tokenizer->decode(ids, false));
    } catch (const tessary::inference::ModelFileError&) {
    }
    return 0;
}
