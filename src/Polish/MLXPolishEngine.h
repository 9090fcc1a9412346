#pragma once

#include "Foundation/Clock.h"
#include "Foundation/Logger.h"
#include "Foundation/SerialExecutor.h"
#include "Foundation/Task.h"
#include "Polish/GenerationMetrics.h"
#include "Polish/MLXPolishEngineError.h"
#include "Polish/Tokenizer.h"
#include "Polish/TokenizerLoader.h"
#include "Polish/WiredMemoryTicket.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessary {

class AcceleratorMemory;
class LanguageModelRuntime;
class ModelContainer;
class PrefixStates;
struct GenerationRun;
struct ModelContext;

// The one holder of the polish model: loads a tier from its installed folder through the language-model
// runtime, bounds the runtime's buffer cache, holds a wired-memory reservation for the large tier while it is
// loaded, and unloads. It prepares the model state of each prompt mode's fixed prefix ahead of use, generates
// answers to chat prompts and polishes texts. An actor: every operation runs on its own serial context; the
// model work runs inside the container's exclusive access. While one operation awaits, another may run, so
// callers admit one operation at a time.
class MLXPolishEngine {
public:
    using EngineError = MLXPolishEngineError;
    // Reads a process environment variable; none when it is not set.
    using EnvironmentLookup = std::function<std::optional<std::string>(const std::string&)>;

    // The runtime and the tokenizer facility are required; the rest default to the process's own.
    struct Dependencies {
        std::shared_ptr<LanguageModelRuntime> runtime;
        // The tokenizer-loader facility, which the engine's own loader wraps.
        std::shared_ptr<TokenizerLoader> tokenizers;
        // AcceleratorMemory::shared() when none.
        std::shared_ptr<AcceleratorMemory> memory;
        // processEnvironment() when empty.
        EnvironmentLookup environment;
        // Physical memory of the machine in bytes; physicalMemory() when none.
        std::optional<std::uint64_t> physicalMemoryBytes;
        // Times every generation run; SteadyClock::shared() when none.
        std::shared_ptr<Clock> clock;
    };

    // Prompt plus answer may not exceed this many tokens.
    static constexpr long contextTokens = 32768;
    // Prefixes of more tokens are never stored.
    static constexpr long maxPrefixTokens = 2048;

    // The tokenizer handed to the runtime: forwards every operation to `upstream` unchanged, except that a
    // missing chat template fails with the runtime's own error.
    struct Bridge final : Tokenizer {
        explicit Bridge(std::shared_ptr<Tokenizer> upstream)
            : upstream(std::move(upstream))
        {
        }

        std::vector<TokenID> encode(std::string_view text, bool addSpecialTokens) const override;
        std::vector<TokenID> encodePlain(std::string_view text) const override;
        std::string decode(const std::vector<TokenID>& ids, bool skipSpecialTokens) const override;
        std::optional<TokenID> tokenToID(std::string_view token) const override;
        std::optional<std::string> idToToken(TokenID id) const override;
        std::optional<SpecialToken> bosToken() const override;
        std::optional<SpecialToken> eosToken() const override;
        std::optional<SpecialToken> unknownToken() const override;
        std::vector<TokenID> applyChatTemplate(const std::vector<ChatMessage>& messages) const override;

        std::shared_ptr<Tokenizer> upstream;
    };

    // The process environment and the machine's physical memory (sysconf).
    static EnvironmentLookup processEnvironment();
    static std::uint64_t physicalMemory();

    // Prefix caching is off for the engine's life when TESSARY_PREFIX_CACHE is "0" now.
    explicit MLXPolishEngine(Dependencies dependencies);
    ~MLXPolishEngine();
    MLXPolishEngine(const MLXPolishEngine&) = delete;
    MLXPolishEngine& operator=(const MLXPolishEngine&) = delete;

    // Makes `tier`, installed in `directory`, the loaded model; returns at once when that tier, folder and
    // revision are loaded already. Throws EngineError::tierNotDeployed when the folder has no "config.json"
    // and EngineError::loadFailed when the runtime fails; either way the engine is then empty.
    Async<void> load(std::string tier, std::filesystem::path directory, std::optional<std::string> revision);
    // Releases the model, the runtime's buffer cache and the wired-memory reservation. Never fails.
    Async<void> unload();

    Async<bool> isLoaded();
    Async<std::optional<std::string>> currentTier();
    // The wired limit reported when the current reservation started; 0 without one.
    Async<std::int64_t> residencyLimitBytes();
    // Fixed at creation.
    bool prefixCacheEnabled() const { return prefixCacheEnabled_; }
    // Generations that ran to their natural end since creation.
    Async<std::int64_t> generationCount();
    // The measurements of the most recent run; none before the first, and none while a call runs.
    Async<std::optional<GenerationMetrics>> lastGenerationMetrics();

    // Stores the model state of `mode`'s prompt prefix for the loaded tier, built in chunks of 64 tokens when
    // `background`, else 512. True when it is stored (or caching is switched off); never fails.
    Async<bool> prewarmPrefix(std::string mode, bool background);
    // The model's answer to `prompt` (under `systemPrompt` when given), at most `maxTokens` tokens,
    // untrimmed. A run allowed to use the prefix cache that fails or stops early is repeated once without it.
    // Throws EngineError (loadFailed, contextOverflow, truncatedGeneration), CancellationError or the
    // runtime's failure.
    Async<std::string> generate(
        std::string prompt, long maxTokens, std::optional<std::string> systemPrompt, bool allowCache);
    // `raw` polished in prompt mode `mode`, trimmed. Fails as generate() does and as prompt resolution does.
    Async<std::string> polish(std::string raw, std::string mode);

private:
    struct RunRequest;

    class BridgingLoader;

    Async<void> loadHere(
        std::string tier, std::filesystem::path directory, std::optional<std::string> revision);
    Async<void> unloadHere();
    Async<void> reserveResidency();
    Async<bool> prewarmHere(std::string mode, bool background);
    Async<std::string> generateHere(
        std::string prompt, long maxTokens, std::optional<std::string> systemPrompt, bool allowCache);
    Async<std::string> polishHere(std::string raw, std::string mode);
    Async<GenerationRun> performRun(ModelContext& context, const RunRequest& request) const;
    void logTiming(const GenerationRun& run) const;
    std::string tierName() const;
    bool isReuse(const std::string& tier, const std::filesystem::path& directory,
        const std::optional<std::string>& revision) const;

    static Dependencies completed(Dependencies dependencies);

    Dependencies dependencies_;
    std::unique_ptr<BridgingLoader> tokenizerLoader_;
    SerialExecutor executor_;
    Logger log_;

    std::optional<std::string> loadedTier_;
    std::shared_ptr<ModelContainer> container_;
    std::optional<std::filesystem::path> loadedDirectory_;
    std::optional<std::string> loadedRevision_;
    std::optional<WiredMemoryTicket> residencyTicket_;
    std::int64_t residencyLimitBytes_ = 0;
    bool prefixCacheEnabled_ = true;
    std::shared_ptr<PrefixStates> prefixStates_;
    std::int64_t generationCount_ = 0;
    std::optional<GenerationMetrics> lastGenerationMetrics_;
};

} // namespace tessary
