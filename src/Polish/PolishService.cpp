#include "Polish/PolishService.h"

#include "App/PolishModelCatalog.h"
#include "Delivery/ModelPaths.h"
#include "Foundation/ExceptionText.h"
#include "Polish/PolishOutputGuard.h"
#include "Polish/PolishPath.h"
#include "Polish/PolishPrompts.h"

#include <algorithm>

namespace tessary {

namespace {

constexpr const char* serviceFallbackTier = "qwen4b";

std::string serviceStartingTier(const std::string& requested)
{
    const auto& offered = PolishModelCatalog::availableIDs();
    return std::find(offered.begin(), offered.end(), requested) != offered.end() ? requested
                                                                                 : serviceFallbackTier;
}

} // namespace

std::shared_ptr<PolishService> PolishService::create(Dependencies dependencies)
{
    return std::shared_ptr<PolishService>(new PolishService(std::move(dependencies)));
}

PolishService::PolishService(Dependencies dependencies)
    : engine_(std::make_unique<MLXPolishEngine>(std::move(dependencies.engine)))
    , pipeline_(std::move(dependencies.pipeline))
    , clock_(std::move(dependencies.clock))
    , build_(std::move(dependencies.build))
    , log_("wordmere", "dictation")
    , manifest_(std::move(dependencies.installedManifest))
    , activeTier_(serviceStartingTier(dependencies.activeTier))
    , backgroundWarmID_(QUuid::createUuid())
{
    if (!clock_) {
        clock_ = std::shared_ptr<Clock>(std::shared_ptr<void>(), &SteadyClock::shared());
    }
}

PolishService::~PolishService()
{
    backgroundWarmTask_.cancel();
}

std::string PolishService::promptMode(
    PolishPurpose purpose, wordmere::TextCategory category, wordmere::TextStyle style)
{
    if (purpose == PolishPurpose::selection) {
        return std::string(PolishPrompts::selectionPolishMode);
    }
    if (style == wordmere::TextStyle::casual) {
        return std::string(PolishPrompts::casualMode);
    }
    if (category == wordmere::TextCategory::other) {
        return std::string(PolishPrompts::generalMode);
    }
    return std::string(PolishPrompts::formalMode);
}

bool PolishService::isActiveTierDeployed() const
{
    return deployedDirectory(activeTier_).has_value();
}

std::optional<std::filesystem::path> PolishService::deployedDirectory(const std::string& tier) const
{
    if (!manifest_) {
        return std::nullopt;
    }
    auto directory = manifest_->directory(tier, build_);
    if (!directory || !manifest_->isDeployed(tier, build_)) {
        return std::nullopt;
    }
    return directory;
}

std::optional<std::string> PolishService::installedVersion(const std::string& tier) const
{
    if (!manifest_) {
        return std::nullopt;
    }
    auto found = manifest_->tiers.find(tier);
    if (found == manifest_->tiers.end()) {
        return std::nullopt;
    }
    return found->second.version;
}

std::optional<TierManifest> PolishService::readManifest() const
{
    return TierManifest::load(ModelPaths::llmRoot(build_) / TierManifest::fileName);
}

double PolishService::millisecondsSince(Clock::TimePoint start) const
{
    return std::chrono::duration<double, std::milli>(clock_->now() - start).count();
}

Async<PolishResult> PolishService::process(std::string raw, wordmere::TextCategory category,
    wordmere::TextStyle style, wordmere::CleanupLevel cleanup, bool polishEnabled, std::string,
    PolishPurpose purpose, StageCallback onStage)
{
    auto report = [&onStage](PolishStage stage) {
        if (onStage) {
            onStage(stage);
        }
    };
    PolishResult result;
    result.text = raw;
    result.tier = activeTier_;
    auto gate = [&](std::string_view path) {
        report(PolishStage::idle);
        result.path = std::string(path);
        return result;
    };
    if (purpose == PolishPurpose::dictation && !polishEnabled) {
        co_return gate(PolishPath::disabled);
    }
    if (purpose == PolishPurpose::dictation && cleanup == wordmere::CleanupLevel::off) {
        co_return gate(PolishPath::cleanupOff);
    }
    auto directory = deployedDirectory(result.tier);
    if (!directory) {
        co_return gate(PolishPath::notDeployed);
    }
    if (backgroundWarmTask_.isValid()) {
        scheduleBackgroundModes(Seconds(30));
    }
    co_await lock_.acquire();
    EngineLock::Held held(lock_);
    co_return co_await runLocked(std::move(raw), promptMode(purpose, category, style), purpose, *directory,
        std::move(result), onStage);
}

Async<PolishResult> PolishService::runLocked(std::string raw, std::string mode, PolishPurpose purpose,
    std::filesystem::path directory, PolishResult result, const StageCallback& onStage)
{
    auto report = [&onStage](PolishStage stage) {
        if (onStage) {
            onStage(stage);
        }
    };
    const auto tier = result.tier;
    auto loaded = co_await engine_->isLoaded();
    auto current = co_await engine_->currentTier();
    result.cold = !(loaded && current == tier);
    if (result.cold) {
        log_.info("polish: cold load begin tier={}", tier);
        report(PolishStage::loading);
    }

    auto loadStart = clock_->now();
    std::exception_ptr loadFailure;
    try {
        auto revision = installedVersion(tier);
        co_await engine_->load(tier, directory, revision);
    } catch (...) {
        loadFailure = std::current_exception();
    }
    if (loadFailure) {
        if (activeTier_ == tier) {
            activeTierResidentHint_ = false;
        }
        log_.error("polish: load FAILED tier={}: {}", tier, exceptionText(loadFailure));
        result.loadMs = millisecondsSince(loadStart);
        report(PolishStage::idle);
        result.path = std::string(PolishPath::loadFailed);
        co_return result;
    }
    if (activeTier_ == tier) {
        activeTierResidentHint_ = true;
    }
    if (result.cold) {
        result.loadMs = millisecondsSince(loadStart);
        log_.info("polish: cold load done in {}ms", long(result.loadMs));
    }

    if (!preparedModes_.contains(mode)) {
        report(PolishStage::loading);
        auto prepareStart = clock_->now();
        auto ready = co_await engine_->prewarmPrefix(mode, false);
        if (ready && activeTier_ == tier) {
            preparedModes_.insert(mode);
        }
        log_.info("polish: live prefix preparation tier={} mode={} ready={} ms={}", tier, mode, ready,
            long(millisecondsSince(prepareStart)));
    }

    report(PolishStage::generating);
    log_.info("polish: generate begin tier={} pure=true", tier);
    auto generateStart = clock_->now();
    std::optional<std::string> answer;
    std::exception_ptr failure;
    bool overflow = false;
    try {
        answer = co_await engine_->polish(raw, mode);
    } catch (const MLXPolishEngine::EngineError& error) {
        overflow = error.errorCase() == MLXPolishEngine::EngineError::Case::contextOverflow;
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if (answer) {
        auto ran = !co_await isCancelled();
        result.genMs = millisecondsSince(generateStart);
        log_.info("polish: generate end ran={} in {}ms", ran, long(result.genMs));
        if (!ran) {
            // The caller has given up on this run: its text never went through the guard, so none of it
            // is served.
            result.path = std::string(PolishPath::generateFailed);
            co_return result;
        }
        result.modelRan = true;
        result.path = std::string(PolishPath::modelRan);
        result.text = std::move(*answer);
        if (purpose == PolishPurpose::dictation
            && PolishOutputGuard::outputIsStructurallyDamaged(raw, result.text)) {
            log_.error("polish: rejecting structurally damaged output; serving raw transcript");
            result.text = raw;
            result.path = std::string(PolishPath::modelRejectedStructural);
        }
        co_return result;
    }
    if (!overflow) {
        log_.error("polish: generation failed: {}", exceptionText(failure));
    }
    report(PolishStage::idle);
    result.path = std::string(overflow ? PolishPath::contextOverflow : PolishPath::generateFailed);
    co_return result;
}

} // namespace tessary
