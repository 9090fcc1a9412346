#pragma once

#include "Foundation/Async.h"
#include "Polish/GenerationTask.h"
#include "Polish/ModelConfiguration.h"

#include <filesystem>
#include <memory>

namespace tessary {

class ModelContainer;
class TokenIterator;
class Tokenizer;
class TokenizerLoader;

// Loads language models from tier folders and runs their generations.
class LanguageModelRuntime {
public:
    virtual ~LanguageModelRuntime() = default;

    // Reads the model of `directory`, obtains its tokenizer by calling `tokenizerLoader` with a folder, and
    // returns the container holding both. Fails with an error whose what() describes the cause, or passes the
    // loader's failure on.
    virtual Async<std::shared_ptr<ModelContainer>> loadContainer(
        const std::filesystem::path& directory, TokenizerLoader& tokenizerLoader)
        = 0;

    // Starts generating from `iterator` for a prompt of `promptTokenCount` tokens, turning tokens into text
    // with `tokenizer` and stopping at the configuration's end texts or the iterator's budget. Holds no
    // wired-memory reservation.
    virtual GenerationTask startGeneration(int promptTokenCount, const ModelConfiguration& configuration,
        std::shared_ptr<Tokenizer> tokenizer, std::unique_ptr<TokenIterator> iterator)
        = 0;
};

} // namespace tessary
