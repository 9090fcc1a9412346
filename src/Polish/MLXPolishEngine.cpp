#include "Polish/MLXPolishEngine.h"

#include "Foundation/CancellationCheck.h"
#include "Foundation/ExceptionText.h"
#include "Foundation/Strings.h"
#include "Polish/AcceleratorMemory.h"
#include "Polish/CharacterLength.h"
#include "Polish/ChatPrompt.h"
#include "Polish/GenerationEvent.h"
#include "Polish/GenerationRun.h"
#include "Polish/LanguageModel.h"
#include "Polish/LanguageModelError.h"
#include "Polish/LanguageModelRuntime.h"
#include "Polish/ModelContainer.h"
#include "Polish/PolishGenerationParameters.h"
#include "Polish/PolishPrompts.h"
#include "Polish/PrefixCacheBuilder.h"
#include "Polish/PrefixStates.h"
#include "Polish/ResidencyBudget.h"
#include "Polish/TokenIterator.h"
#include "Polish/TokenizerError.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <variant>

namespace tessary {

namespace {

constexpr std::uint64_t engineCacheLimitBytes = 256ull << 20;
constexpr std::string_view largeTier = "qwen4b";
constexpr int backgroundPrefixStep = 64;
constexpr int foregroundPrefixStep = 512;

double engineMilliseconds(Clock::Duration duration)
{
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count()) / 1'000'000;
}

void engineRecordCompletion(GenerationRun& run, const GenerationCompletion& completion)
{
    run.metrics.outputTokens = completion.generatedTokenCount;
    run.metrics.decodeTokensPerSecond = completion.generationSeconds > 0
        ? completion.generatedTokenCount / completion.generationSeconds
        : 0;
    run.completed = completion.stopReason == GenerationStopReason::natural;
    run.reachedTokenLimit = completion.stopReason == GenerationStopReason::tokenBudget;
}

// Waits until the generation task has ended, even when the waiting task is cancelled meanwhile.
Async<void> engineAwaitGeneration(const GenerationTask& task)
{
    while (!task.isFinished()) {
        try {
            co_await task.join();
        } catch (const CancellationError&) {
        }
    }
}

} // namespace

// The engine's tokenizer loader: the facility's tokenizer, wrapped in a Bridge.
class MLXPolishEngine::BridgingLoader final : public TokenizerLoader {
public:
    explicit BridgingLoader(std::shared_ptr<TokenizerLoader> facility)
        : facility_(std::move(facility))
    {
    }

    Async<std::shared_ptr<Tokenizer>> load(const std::filesystem::path& folder) override
    {
        auto upstream = co_await facility_->load(folder);
        co_return std::make_shared<Bridge>(std::move(upstream));
    }

private:
    std::shared_ptr<TokenizerLoader> facility_;
};

std::vector<TokenID> MLXPolishEngine::Bridge::encode(std::string_view text, bool addSpecialTokens) const
{
    return upstream->encode(text, addSpecialTokens);
}

std::vector<TokenID> MLXPolishEngine::Bridge::encodePlain(std::string_view text) const
{
    return upstream->encodePlain(text);
}

std::string MLXPolishEngine::Bridge::decode(const std::vector<TokenID>& ids, bool skipSpecialTokens) const
{
    return upstream->decode(ids, skipSpecialTokens);
}

std::optional<TokenID> MLXPolishEngine::Bridge::tokenToID(std::string_view token) const
{
    return upstream->tokenToID(token);
}

std::optional<std::string> MLXPolishEngine::Bridge::idToToken(TokenID id) const
{
    return upstream->idToToken(id);
}

std::optional<SpecialToken> MLXPolishEngine::Bridge::bosToken() const
{
    return upstream->bosToken();
}

std::optional<SpecialToken> MLXPolishEngine::Bridge::eosToken() const
{
    return upstream->eosToken();
}

std::optional<SpecialToken> MLXPolishEngine::Bridge::unknownToken() const
{
    return upstream->unknownToken();
}

std::vector<TokenID> MLXPolishEngine::Bridge::applyChatTemplate(
    const std::vector<ChatMessage>& messages) const
{
    try {
        return upstream->applyChatTemplate(messages);
    } catch (const TokenizerError& error) {
        if (error.errorCase() == TokenizerError::Case::missingChatTemplate) {
            throw LanguageModelError::missingChatTemplate();
        }
        throw;
    }
}

MLXPolishEngine::EnvironmentLookup MLXPolishEngine::processEnvironment()
{
    return [](const std::string& name) -> std::optional<std::string> {
        if (const char* value = std::getenv(name.c_str())) {
            return std::string(value);
        }
        return std::nullopt;
    };
}

std::uint64_t MLXPolishEngine::physicalMemory()
{
    auto pages = sysconf(_SC_PHYS_PAGES);
    auto pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) {
        return 0;
    }
    return std::uint64_t(pages) * std::uint64_t(pageSize);
}

MLXPolishEngine::Dependencies MLXPolishEngine::completed(Dependencies dependencies)
{
    if (!dependencies.memory) {
        dependencies.memory
            = std::shared_ptr<AcceleratorMemory>(std::shared_ptr<void>(), &AcceleratorMemory::shared());
    }
    if (!dependencies.environment) {
        dependencies.environment = processEnvironment();
    }
    if (!dependencies.physicalMemoryBytes) {
        dependencies.physicalMemoryBytes = physicalMemory();
    }
    if (!dependencies.clock) {
        dependencies.clock = std::shared_ptr<Clock>(std::shared_ptr<void>(), &SteadyClock::shared());
    }
    return dependencies;
}

MLXPolishEngine::MLXPolishEngine(Dependencies dependencies)
    : dependencies_(completed(std::move(dependencies)))
    , tokenizerLoader_(std::make_unique<BridgingLoader>(dependencies_.tokenizers))
    , executor_("polish-engine")
    , log_("wordmere", "dictation")
    , prefixCacheEnabled_(
          dependencies_.environment("TESSARY_PREFIX_CACHE") != std::optional<std::string>("0"))
    , prefixStates_(std::make_shared<PrefixStates>())
{
}

MLXPolishEngine::~MLXPolishEngine() = default;

Async<void> MLXPolishEngine::load(
    std::string tier, std::filesystem::path directory, std::optional<std::string> revision)
{
    auto work = [this, tier = std::move(tier), directory = std::move(directory),
                    revision = std::move(revision)]() { return loadHere(tier, directory, revision); };
    co_await enter(executor_, std::move(work));
}

Async<void> MLXPolishEngine::unload()
{
    auto work = [this]() { return unloadHere(); };
    co_await enter(executor_, std::move(work));
}

Async<bool> MLXPolishEngine::isLoaded()
{
    auto work = [this] { return container_ != nullptr; };
    co_return co_await enter(executor_, std::move(work));
}

Async<std::optional<std::string>> MLXPolishEngine::currentTier()
{
    auto work = [this] { return loadedTier_; };
    co_return co_await enter(executor_, std::move(work));
}

Async<std::int64_t> MLXPolishEngine::residencyLimitBytes()
{
    auto work = [this] { return residencyLimitBytes_; };
    co_return co_await enter(executor_, std::move(work));
}

bool MLXPolishEngine::isReuse(const std::string& tier, const std::filesystem::path& directory,
    const std::optional<std::string>& revision) const
{
    return loadedTier_ == tier && loadedDirectory_ == directory && loadedRevision_ == revision && container_;
}

Async<void> MLXPolishEngine::loadHere(
    std::string tier, std::filesystem::path directory, std::optional<std::string> revision)
{
    if (isReuse(tier, directory, revision)) {
        co_return;
    }
    auto replacing = loadedTier_.value_or("none");
    co_await unloadHere();
    std::error_code code;
    if (!std::filesystem::exists(directory / "config.json", code)) {
        throw EngineError::tierNotDeployed(tier);
    }
    dependencies_.memory->setCacheLimit(engineCacheLimitBytes);
    if (tier == largeTier
        && dependencies_.environment("TESSARY_RESIDENCY") != std::optional<std::string>("0")) {
        co_await reserveResidency();
    }
    log_.info("engine: load begin tier={} (replacing {})", tier, replacing);
    std::exception_ptr failure;
    try {
        container_ = co_await dependencies_.runtime->loadContainer(directory, *tokenizerLoader_);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        loadedTier_ = tier;
        loadedDirectory_ = directory;
        loadedRevision_ = revision;
        log_.info("engine: load done tier={}", tier);
        co_return;
    }
    co_await unloadHere();
    if (isCancellation(failure)) {
        std::rethrow_exception(failure);
    }
    auto description = exceptionText(failure);
    log_.error("engine: load THREW tier={}: {}", tier, description);
    throw EngineError::loadFailed(description);
}

Async<void> MLXPolishEngine::reserveResidency()
{
    auto budget = residencyBudget(
        *dependencies_.physicalMemoryBytes, dependencies_.memory->recommendedWorkingSetBytes());
    if (budget == 0) {
        co_return;
    }
    WiredMemoryTicket ticket { boost::uuids::to_string(boost::uuids::random_generator()()), budget };
    residencyLimitBytes_ = co_await dependencies_.memory->startReservation(ticket);
    residencyTicket_ = ticket;
    log_.info("engine: Pro residency budget={} bytes", residencyLimitBytes_);
}

Async<void> MLXPolishEngine::unloadHere()
{
    prefixStates_ = std::make_shared<PrefixStates>();
    container_.reset();
    loadedTier_.reset();
    loadedDirectory_.reset();
    loadedRevision_.reset();
    dependencies_.memory->clearCache();
    if (auto ticket = std::exchange(residencyTicket_, std::nullopt)) {
        co_await dependencies_.memory->endReservation(*ticket);
    }
    residencyLimitBytes_ = 0;
}

// What one generation run works from; it keeps the store the call took at its start.
struct MLXPolishEngine::RunRequest {
    std::string prompt;
    long maxTokens = 0;
    std::optional<std::string> systemPrompt;
    bool useCache = false;
    int prefillStep = PolishGenerationParameters::defaultPrefillStep;
    std::shared_ptr<PrefixStates> store;
};

Async<std::int64_t> MLXPolishEngine::generationCount()
{
    auto work = [this] { return generationCount_; };
    co_return co_await enter(executor_, std::move(work));
}

Async<std::optional<GenerationMetrics>> MLXPolishEngine::lastGenerationMetrics()
{
    auto work = [this] { return lastGenerationMetrics_; };
    co_return co_await enter(executor_, std::move(work));
}

Async<bool> MLXPolishEngine::prewarmPrefix(std::string mode, bool background)
{
    auto work = [this, mode = std::move(mode), background] { return prewarmHere(mode, background); };
    co_return co_await enter(executor_, std::move(work));
}

Async<std::string> MLXPolishEngine::generate(
    std::string prompt, long maxTokens, std::optional<std::string> systemPrompt, bool allowCache)
{
    auto work = [this, prompt = std::move(prompt), maxTokens, systemPrompt = std::move(systemPrompt),
                    allowCache] { return generateHere(prompt, maxTokens, systemPrompt, allowCache); };
    co_return co_await enter(executor_, std::move(work));
}

Async<std::string> MLXPolishEngine::polish(std::string raw, std::string mode)
{
    auto work = [this, raw = std::move(raw), mode = std::move(mode)] { return polishHere(raw, mode); };
    co_return co_await enter(executor_, std::move(work));
}

std::string MLXPolishEngine::tierName() const
{
    return loadedTier_.value_or("?");
}

Async<bool> MLXPolishEngine::prewarmHere(std::string mode, bool background)
{
    if (!prefixCacheEnabled_) {
        co_return true;
    }
    if (!container_ || !loadedDirectory_) {
        co_return false;
    }
    std::string prompt;
    try {
        prompt = PolishPrompts::resolve(mode, *loadedDirectory_);
    } catch (const std::exception&) {
        co_return false;
    }
    auto container = container_;
    auto store = prefixStates_;
    auto prefix = ChatPrompt::prefixText(prompt);
    int step = background ? backgroundPrefixStep : foregroundPrefixStep;
    auto work = [store, prefix, step](ModelContext& context) -> Async<bool> {
        auto ids = context.tokenizer->encode(prefix, false);
        if (ids.empty() || long(ids.size()) > maxPrefixTokens) {
            co_return false;
        }
        if (store->contains(prefix, ids)) {
            co_return true;
        }
        auto state = co_await buildPrefixCache(
            *context.model, ids, PolishGenerationParameters::prefixPreparation(), step);
        co_await checkCancellation();
        store->insert(prefix, std::move(ids), std::move(state));
        co_return true;
    };
    std::exception_ptr failure;
    try {
        co_return co_await container->perform(std::move(work));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!isCancellation(failure)) {
        log_.error("engine: prefix prewarm failed mode={}: {}", mode, exceptionText(failure));
    }
    co_return false;
}

Async<std::string> MLXPolishEngine::generateHere(
    std::string prompt, long maxTokens, std::optional<std::string> systemPrompt, bool allowCache)
{
    if (!container_) {
        throw EngineError::loadFailed("no model loaded");
    }
    lastGenerationMetrics_.reset();
    auto container = container_;
    RunRequest request { prompt, maxTokens, systemPrompt, allowCache && prefixCacheEnabled_,
        PolishGenerationParameters::prefillStep(dependencies_.environment("TESSARY_PREFILL_STEP")),
        prefixStates_ };
    log_.info("engine: generate begin tier={} promptChars={} maxTokens={}", tierName(),
        characterLength(prompt), maxTokens);
    bool mayRetry = allowCache && prefixCacheEnabled_;
    std::optional<GenerationRun> outcome;
    std::exception_ptr failure;
    try {
        auto work = [this, &request](ModelContext& context) { return performRun(context, request); };
        outcome = co_await container->perform(std::move(work));
    } catch (const EngineError& error) {
        if (error.errorCase() == EngineError::Case::contextOverflow) {
            throw;
        }
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    bool cancelled = co_await isCancelled();
    if (failure) {
        if (mayRetry && !cancelled && !isCancellation(failure)) {
            log_.error("engine: cache attempt failed; retrying full prompt once");
            co_return co_await generateHere(prompt, maxTokens, systemPrompt, false);
        }
        std::rethrow_exception(failure);
    }
    auto& run = *outcome;
    lastGenerationMetrics_ = run.metrics;
    logTiming(run);
    if (run.completed) {
        ++generationCount_;
        log_.info(
            "engine: generate end tier={} outChars={} completed=true", tierName(), characterLength(run.text));
        co_return run.text;
    }
    if (cancelled) {
        log_.info("engine: generate cancelled mid-stream tier={} \u2014 not counted", tierName());
        log_.info("engine: generate end tier={} outChars={} completed=false", tierName(),
            characterLength(run.text));
        throw CancellationError();
    }
    const auto& status = run.metrics.cacheStatus;
    if (mayRetry && !run.reachedTokenLimit && (status == "hit" || status == "miss")) {
        log_.error("engine: cache attempt stopped early; retrying full prompt once");
        co_return co_await generateHere(prompt, maxTokens, systemPrompt, false);
    }
    log_.error("engine: generate truncated mid-stream tier={} \u2014 serving raw", tierName());
    throw EngineError::truncatedGeneration();
}

void MLXPolishEngine::logTiming(const GenerationRun& run) const
{
    const auto& m = run.metrics;
    log_.info("engine: timing tier={} cache={} inputTokens={} outputTokens={} decodeTokensPerSec={:.6f} "
              "tokenizeMs={:.6f} prefixMs={:.6f} iteratorMs={:.6f} firstChunkMs={:.6f} totalMs={:.6f}",
        tierName(), m.cacheStatus, m.inputTokens, m.outputTokens, m.decodeTokensPerSecond, m.tokenizationMs,
        m.prefixPreparationMs, m.iteratorPreparationMs, m.firstChunkMs, m.generationMs);
}

Async<GenerationRun> MLXPolishEngine::performRun(ModelContext& context, const RunRequest& request) const
{
    const auto& clock = *dependencies_.clock;
    auto t0 = clock.now();
    std::optional<ChatPrompt> chat;
    std::vector<TokenID> ids;
    if (request.systemPrompt) {
        chat = ChatPrompt::encode(*context.tokenizer, *request.systemPrompt, request.prompt);
        ids = chat->ids;
    } else {
        ids = context.tokenizer->encode(request.prompt, true);
    }
    auto n = long(ids.size());
    if (n + request.maxTokens > contextTokens) {
        throw EngineError::contextOverflow();
    }
    auto t1 = clock.now();
    auto parameters = PolishGenerationParameters::generation(request.prefillStep, int(request.maxTokens));

    GenerationRun run;
    std::optional<KVCacheSet> caches;
    std::vector<TokenID> input = ids;
    if (!request.useCache || !chat) {
        run.metrics.cacheStatus = "disabled";
    } else if (auto k = long(chat->prefixIDs.size()); k >= 1 && k <= maxPrefixTokens && k < n) {
        if (auto stored = request.store->snapshot(chat->prefix, chat->prefixIDs)) {
            caches = std::move(*stored);
            run.metrics.cacheStatus = "hit";
        } else {
            auto state
                = co_await buildPrefixCache(*context.model, chat->prefixIDs, parameters, request.prefillStep);
            request.store->insert(chat->prefix, chat->prefixIDs, state);
            KVCacheSet copies;
            for (const auto& layer : state) {
                copies.push_back(layer->copy());
            }
            caches = std::move(copies);
            run.metrics.cacheStatus = "miss";
        }
        input.erase(input.begin(), input.begin() + k);
    } else {
        run.metrics.cacheStatus = "prefixMismatch";
    }

    auto t2 = clock.now();
    auto iterator = context.model->makeTokenIterator(TokenArray { input }, std::move(caches), parameters);
    auto t3 = clock.now();
    auto configuration = context.configuration;
    configuration.extraEOSTokens.insert("<|im_end|>");
    configuration.extraEOSTokens.insert("<|endoftext|>");
    auto task = dependencies_.runtime->startGeneration(
        int(n), configuration, context.tokenizer, std::move(iterator));

    // Checked before every wait: a cancellation arriving between two events reaches no pending wait.
    bool sawChunk = false;
    try {
        while (!co_await isCancelled()) {
            auto event = co_await task.events().next();
            if (!event) {
                break;
            }
            if (const auto* chunk = std::get_if<GenerationChunk>(&*event)) {
                if (!std::exchange(sawChunk, true)) {
                    run.metrics.firstChunkMs = engineMilliseconds(clock.now() - t0);
                }
                run.text += chunk->text;
            } else if (const auto* completion = std::get_if<GenerationCompletion>(&*event)) {
                engineRecordCompletion(run, *completion);
            }
        }
    } catch (const CancellationError&) {
    }
    if (co_await isCancelled()) {
        task.cancel();
        run.completed = false;
    }
    co_await engineAwaitGeneration(task);

    auto end = clock.now();
    run.metrics.inputTokens = n;
    run.metrics.tokenizationMs = engineMilliseconds(t1 - t0);
    run.metrics.prefixPreparationMs = engineMilliseconds(t2 - t1);
    run.metrics.iteratorPreparationMs = engineMilliseconds(t3 - t2);
    run.metrics.generationMs = engineMilliseconds(end - t0);
    co_return run;
}

Async<std::string> MLXPolishEngine::polishHere(std::string raw, std::string mode)
{
    if (!loadedDirectory_ || !container_) {
        throw EngineError::loadFailed("no model loaded");
    }
    auto prompt = PolishPrompts::resolve(mode, *loadedDirectory_);
    auto container = container_;
    auto text = trimmed(raw);
    auto count = [&text](ModelContext& context) { return long(context.tokenizer->encodePlain(text).size()); };
    auto n = co_await container->perform(std::move(count));
    auto maxTokens = std::clamp(2 * n + 256, 256L, 16'000L);
    auto answer = co_await generateHere(raw, maxTokens, prompt, true);
    co_return trimmed(answer);
}

} // namespace tessary
