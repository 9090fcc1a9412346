#include "Polish/CpuLanguageModelRuntime.h"

#include "Inference/BpeTokenizer.h"
#include "Inference/DraftingTokenIterator.h"
#include "Inference/KVCache.h"
#include "Inference/ModelFileError.h"
#include "Inference/ModelJsonFile.h"
#include "Inference/QwenModel.h"
#include "Inference/StreamingDetokenizer.h"
#include "Polish/KVCache.h"
#include "Polish/LanguageModel.h"
#include "Polish/LanguageModelError.h"
#include "Polish/ModelContainer.h"
#include "Polish/TokenIterator.h"
#include "Polish/Tokenizer.h"
#include "Polish/TokenizerError.h"
#include "Polish/TokenizerLoader.h"

#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <future>
#include <limits>
#include <set>
#include <stdexcept>

namespace tessary {

namespace {

using ComputePool = std::shared_ptr<boost::asio::thread_pool>;

// Runs `work` on the compute thread and waits for its result or failure.
template <typename Work> auto cpuOnCompute(const ComputePool& compute, Work work) -> decltype(work())
{
    std::packaged_task<decltype(work())()> task(std::move(work));
    auto result = task.get_future();
    boost::asio::post(*compute, [&task] { task(); });
    return result.get();
}

class CpuKVCache final : public KVCache {
public:
    explicit CpuKVCache(inference::KVCache cache)
        : cache(std::move(cache))
    {
    }

    int length() const override { return int(cache.length()); }
    std::shared_ptr<KVCache> copy() const override { return std::make_shared<CpuKVCache>(cache.copy()); }

    inference::KVCache cache;
};

std::vector<inference::KVCache*> cpuCachePointers(KVCacheSet& caches)
{
    std::vector<inference::KVCache*> pointers;
    for (const auto& cache : caches) {
        auto* own = dynamic_cast<CpuKVCache*>(cache.get());
        if (own == nullptr)
            throw std::invalid_argument("a cache of another runtime was given to the CPU runtime");
        pointers.push_back(&own->cache);
    }
    return pointers;
}

// Sampling and cache settings other than greedy decoding into an unbounded f16 cache are not implemented.
void cpuCheckParameters(const GenerateParameters& p)
{
    const GenerateParameters greedy;
    const auto refuse = [](const char* name) {
        throw std::invalid_argument(
            std::string("The CPU runtime does not support the parameter ") + name + ".");
    };
    if (p.temperature != greedy.temperature)
        refuse("temperature");
    if (p.topP != greedy.topP || p.topK != greedy.topK || p.minP != greedy.minP)
        refuse("top-p, top-k or min-p");
    if (p.repetitionPenalty || p.presencePenalty || p.frequencyPenalty)
        refuse("repetition, presence or frequency penalty");
    if (p.kvBits)
        refuse("kvBits");
    if (p.maxKVSize)
        refuse("maxKVSize");
    if (p.prefillStepSize < 1)
        refuse("prefillStepSize");
}

class CpuTokenIterator final : public TokenIterator {
public:
    explicit CpuTokenIterator(inference::DraftingTokenIterator<> iterator)
        : iterator_(std::move(iterator))
    {
    }

    std::optional<TokenID> next() override { return iterator_.next(); }

private:
    inference::DraftingTokenIterator<> iterator_;
};

class CpuLanguageModel final : public LanguageModel {
public:
    CpuLanguageModel(std::shared_ptr<const inference::QwenModel> model, ComputePool compute)
        : model_(std::move(model))
        , compute_(std::move(compute))
    {
    }

    KVCacheSet newCache(const GenerateParameters& parameters) override
    {
        cpuCheckParameters(parameters);
        KVCacheSet caches;
        for (auto& cache : model_->newCache())
            caches.push_back(std::make_shared<CpuKVCache>(std::move(cache)));
        return caches;
    }

    void forward(const TokenArray& tokens, KVCacheSet& caches) override
    {
        auto pointers = cpuCachePointers(caches);
        cpuOnCompute(compute_, [&] { model_->prefill(tokens.ids, pointers); });
    }

    std::unique_ptr<TokenIterator> makeTokenIterator(const TokenArray& input,
        std::optional<KVCacheSet> caches, const GenerateParameters& parameters) override
    {
        cpuCheckParameters(parameters);
        std::vector<inference::KVCache> own;
        if (caches) {
            for (auto* cache : cpuCachePointers(*caches))
                own.push_back(cache->copy());
        } else {
            own = model_->newCache();
        }
        return cpuOnCompute(compute_, [&]() -> std::unique_ptr<TokenIterator> {
            return std::make_unique<CpuTokenIterator>(inference::DraftingTokenIterator<>(
                model_, std::move(own), input.ids, parameters.prefillStepSize, parameters.maxTokens));
        });
    }

private:
    std::shared_ptr<const inference::QwenModel> model_;
    ComputePool compute_;
};

class CpuTokenizer final : public Tokenizer {
public:
    explicit CpuTokenizer(std::shared_ptr<const inference::BpeTokenizer> bpe)
        : bpe_(std::move(bpe))
    {
    }

    std::vector<TokenID> encode(std::string_view text, bool) const override { return bpe_->encode(text); }
    std::vector<TokenID> encodePlain(std::string_view text) const override { return bpe_->encodePlain(text); }
    std::string decode(const std::vector<TokenID>& ids, bool skipSpecialTokens) const override
    {
        return bpe_->decode(ids, skipSpecialTokens);
    }
    std::optional<TokenID> tokenToID(std::string_view token) const override { return bpe_->tokenToId(token); }
    std::optional<std::string> idToToken(TokenID id) const override { return bpe_->idToToken(id); }
    std::optional<SpecialToken> bosToken() const override { return special(bpe_->bosToken()); }
    std::optional<SpecialToken> eosToken() const override { return special(bpe_->eosToken()); }
    std::optional<SpecialToken> unknownToken() const override { return special(bpe_->unknownToken()); }
    std::vector<TokenID> applyChatTemplate(const std::vector<ChatMessage>&) const override
    {
        throw TokenizerError::missingChatTemplate();
    }

private:
    std::optional<SpecialToken> special(const std::optional<std::string>& text) const
    {
        if (!text)
            return std::nullopt;
        const auto id = bpe_->tokenToId(*text);
        if (!id)
            return std::nullopt;
        return SpecialToken { *text, *id };
    }

    std::shared_ptr<const inference::BpeTokenizer> bpe_;
};

class CpuTokenizerLoader final : public TokenizerLoader {
public:
    Async<std::shared_ptr<Tokenizer>> load(const std::filesystem::path& folder) override
    {
        try {
            co_return std::make_shared<CpuTokenizer>(inference::BpeTokenizer::load(folder));
        } catch (const inference::ModelFileError& error) {
            throw TokenizerError::loadFailed(error.message());
        }
    }
};

// The end-token ids generation_config.json lists, when the folder has one.
std::vector<TokenID> cpuGenerationEndIds(const std::filesystem::path& directory)
{
    const auto path = directory / "generation_config.json";
    if (!std::filesystem::exists(path))
        return {};
    const auto document
        = inference::ModelJsonFile::readObject(path, inference::ModelJsonFile::smallFileBytes);
    const auto found = document.find("eos_token_id");
    if (found == document.end() || found->is_null())
        return {};
    std::vector<TokenID> ids;
    auto add = [&ids](const nlohmann::json& id) {
        if (!id.is_number_integer() || id.get<std::int64_t>() < std::numeric_limits<TokenID>::min()
            || id.get<std::int64_t>() > std::numeric_limits<TokenID>::max())
            throw inference::ModelFileError("generation_config.json key 'eos_token_id'", "is not a token id");
        ids.push_back(id.get<TokenID>());
    };
    if (!found->is_array()) {
        add(*found);
        return ids;
    }
    for (const auto& id : *found)
        add(id);
    return ids;
}

ModelConfiguration cpuConfiguration(
    const std::filesystem::path& directory, const inference::QwenConfig& config, const Tokenizer& tokenizer)
{
    ModelConfiguration configuration { directory.filename().string(), directory, {} };
    std::vector<TokenID> ends = config.eosTokenIds;
    for (const TokenID id : cpuGenerationEndIds(directory))
        ends.push_back(id);
    for (const TokenID id : ends) {
        if (const auto text = tokenizer.idToToken(id))
            configuration.extraEOSTokens.insert(*text);
    }
    return configuration;
}

std::set<TokenID> cpuEndIds(const ModelConfiguration& configuration, const Tokenizer& tokenizer)
{
    std::set<TokenID> ids;
    if (const auto eos = tokenizer.eosToken())
        ids.insert(eos->id);
    for (const auto& text : configuration.extraEOSTokens) {
        if (const auto id = tokenizer.tokenToID(text))
            ids.insert(*id);
    }
    return ids;
}

Async<bool> cpuYieldAndCheck()
{
    co_await boost::asio::post(co_await boost::asio::this_coro::executor, boost::asio::use_awaitable);
    co_return co_await isCancelled();
}

Async<void> cpuGenerate(std::shared_ptr<Tokenizer> tokenizer, std::shared_ptr<TokenIterator> iterator,
    std::set<TokenID> ends, AsyncStream<GenerationEvent> events)
{
    inference::StreamingDetokenizer text([tokenizer](std::span<const std::int32_t> ids) {
        return tokenizer->decode({ ids.begin(), ids.end() }, true);
    });
    const auto start = std::chrono::steady_clock::now();
    GenerationCompletion report;
    while (true) {
        if (co_await cpuYieldAndCheck()) {
            report.stopReason = GenerationStopReason::cancelled;
            break;
        }
        const auto token = iterator->next();
        if (!token) {
            report.stopReason = GenerationStopReason::tokenBudget;
            break;
        }
        if (ends.contains(*token)) {
            report.stopReason = GenerationStopReason::natural;
            break;
        }
        ++report.generatedTokenCount;
        if (auto piece = text.append(*token); !piece.empty())
            events.send(GenerationChunk { std::move(piece) });
    }
    if (auto rest = text.finish(); !rest.empty())
        events.send(GenerationChunk { std::move(rest) });
    report.generationSeconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    events.send(report);
}

} // namespace

CpuLanguageModelRuntime::CpuLanguageModelRuntime()
    : compute_(std::make_shared<boost::asio::thread_pool>(1))
{
}

std::shared_ptr<TokenizerLoader> CpuLanguageModelRuntime::tokenizerFacility()
{
    return std::make_shared<CpuTokenizerLoader>();
}

Async<std::shared_ptr<ModelContainer>> CpuLanguageModelRuntime::loadContainer(
    const std::filesystem::path& directory, TokenizerLoader& tokenizerLoader)
{
    std::shared_ptr<const inference::QwenModel> model;
    try {
        model = cpuOnCompute(compute_, [&] { return inference::QwenModel::load(directory); });
    } catch (const inference::ModelFileError& error) {
        throw LanguageModelError::loadFailed(error.message());
    }
    auto tokenizer = co_await tokenizerLoader.load(directory);
    ModelConfiguration configuration;
    try {
        configuration = cpuConfiguration(directory, model->config(), *tokenizer);
    } catch (const inference::ModelFileError& error) {
        throw LanguageModelError::loadFailed(error.message());
    }
    co_return std::make_shared<ModelContainer>(ModelContext { std::move(configuration),
        std::make_shared<CpuLanguageModel>(std::move(model), compute_), std::move(tokenizer) });
}

GenerationTask CpuLanguageModelRuntime::startGeneration(int, const ModelConfiguration& configuration,
    std::shared_ptr<Tokenizer> tokenizer, std::unique_ptr<TokenIterator> iterator)
{
    auto ends = cpuEndIds(configuration, *tokenizer);
    std::shared_ptr<TokenIterator> shared = std::move(iterator);
    return GenerationTask::start(compute_->get_executor(),
        [tokenizer = std::move(tokenizer), shared, ends = std::move(ends)](
            AsyncStream<GenerationEvent> events) { return cpuGenerate(tokenizer, shared, ends, events); });
}

} // namespace tessary
