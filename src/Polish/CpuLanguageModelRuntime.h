#pragma once

#include "Polish/LanguageModelRuntime.h"

#include <boost/asio/thread_pool.hpp>

#include <memory>

namespace tessary {

class TokenizerLoader;

// The language-model runtime of the tier folders on the CPU: Qwen3 models from config.json and their
// safetensors files, greedy decoding with an f16 key-value cache, several tokens per forward pass where
// drafts from the prompt and the output so far hold (DraftingTokenIterator). The model work runs on one
// compute thread of the runtime's own together with the inference thread pool, never on the application's
// executors: calls from those wait for it. Generations stream complete UTF-8 text, check for cancellation
// between tokens and end with a report of the tokens generated (the end token not counted), the seconds spent
// and the reason.
class CpuLanguageModelRuntime final : public LanguageModelRuntime {
public:
    CpuLanguageModelRuntime();
    ~CpuLanguageModelRuntime() override = default;

    // The tokenizer-loader facility of the tier folders: tokenizer.json and tokenizer_config.json.
    static std::shared_ptr<TokenizerLoader> tokenizerFacility();

    // Fails with LanguageModelError::loadFailed naming the file and key, or the tensor, that is wrong.
    Async<std::shared_ptr<ModelContainer>> loadContainer(
        const std::filesystem::path& directory, TokenizerLoader& tokenizerLoader) override;
    GenerationTask startGeneration(int promptTokenCount, const ModelConfiguration& configuration,
        std::shared_ptr<Tokenizer> tokenizer, std::unique_ptr<TokenIterator> iterator) override;

private:
    std::shared_ptr<boost::asio::thread_pool> compute_;
};

} // namespace tessary
