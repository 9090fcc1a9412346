#pragma once

#include "Foundation/Async.h"

#include <filesystem>
#include <memory>

namespace tessary {

class Tokenizer;

// Builds a tokenizer from the tokenizer files of a local folder.
class TokenizerLoader {
public:
    virtual ~TokenizerLoader() = default;

    // Fails when the folder's tokenizer files are missing or unusable.
    virtual Async<std::shared_ptr<Tokenizer>> load(const std::filesystem::path& folder) = 0;
};

} // namespace tessary
