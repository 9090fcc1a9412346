#include "Polish/MLXPolishEngine.h"

#include "Foundation/CancellationCheck.h"
#include "Foundation/ExceptionText.h"
#include "Polish/AcceleratorMemory.h"
#include "Polish/LanguageModelError.h"
#include "Polish/LanguageModelRuntime.h"
#include "Polish/ModelContainer.h"
#include "Polish/ResidencyBudget.h"
#include "Polish/TokenizerError.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <cstdlib>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace tessary {

namespace {

constexpr std::uint64_t engineCacheLimitBytes = 256ull << 20;
constexpr std::string_view largeTier = "qwen4b";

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
    return dependencies;
}

MLXPolishEngine::MLXPolishEngine(Dependencies dependencies)
    : dependencies_(completed(std::move(dependencies)))
    , tokenizerLoader_(std::make_unique<BridgingLoader>(dependencies_.tokenizers))
    , executor_("polish-engine")
    , log_("wordmere", "dictation")
    , prefixCacheEnabled_(
          dependencies_.environment("TESSARY_PREFIX_CACHE") != std::optional<std::string>("0"))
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

} // namespace tessary
