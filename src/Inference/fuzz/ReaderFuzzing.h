#pragma once

#include "Inference/ModelFileError.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace tessary::inference {

// Feeds arbitrary bytes to a model file reader: it must either read them or throw ModelFileError, and every
// tensor it returns must lie inside the input (its last byte is read, so ASan sees any overrun).
template <typename File> int fuzzReader(const std::uint8_t* data, std::size_t size)
{
    const auto* bytes = reinterpret_cast<const std::byte*>(data);
    try {
        const File file = File::fromBytes({ bytes, size });
        for (const auto& [name, tensor] : file.tensors()) {
            if (tensor.data() < bytes || tensor.data() + tensor.byteSize() > bytes + size) {
                std::abort();
            }
            if (tensor.byteSize() > 0) {
                volatile std::byte last = tensor.data()[tensor.byteSize() - 1];
                static_cast<void>(last);
            }
        }
    } catch (const ModelFileError&) {
    }
    return 0;
}

} // namespace tessary::inference
