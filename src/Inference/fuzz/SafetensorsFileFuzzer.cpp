// Feeds arbitrary bytes to the safetensors reader: it must either read them or throw ModelFileError, and
// every tensor it returns must lie inside the input.
#include "Inference/ModelFileError.h"
#include "Inference/SafetensorsFile.h"

#include <cstdlib>

using namespace tessary::inference;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto* bytes = reinterpret_cast<const std::byte*>(data);
    try {
        const SafetensorsFile file = SafetensorsFile::fromBytes({ bytes, size });
        for (const auto& [name, tensor] : file.tensors()) {
            if (tensor.data() < bytes || tensor.data() + tensor.byteSize() > bytes + size)
                std::abort();
            if (tensor.byteSize() > 0) {
                volatile std::byte last = tensor.data()[tensor.byteSize() - 1];
                (void)last;
            }
        }
    } catch (const ModelFileError&) {
    }
    return 0;
}
