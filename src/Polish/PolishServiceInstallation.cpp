#include "App/PolishModelCatalog.h"
#include "Delivery/ModelPaths.h"
#include "Foundation/ExceptionText.h"
#include "Foundation/MainExecutor.h"
#include "Polish/PolishPrompts.h"
#include "Polish/PolishService.h"

namespace tessary {

// What install validation puts back when it fails: the state the service had before it began.
struct PolishService::Incumbent {
    std::optional<TierManifest> manifest;
    std::string tier;
    bool residentHint = false;
    std::set<std::string> preparedModes;
};

namespace {

constexpr const char* installPrepareFailure = "Couldn't prepare the downloaded model prompt";
constexpr const char* installRestoreFailure = "Couldn't restore the previous model prompt";

// The folder and installed version of a tier, each none when the manifest has no entry for it.
std::pair<std::optional<std::filesystem::path>, std::optional<std::string>> installationOf(
    const std::optional<TierManifest>& manifest, const std::string& tier, const BuildInfo& build)
{
    if (!manifest) {
        return {};
    }
    std::optional<std::string> version;
    if (auto found = manifest->tiers.find(tier); found != manifest->tiers.end()) {
        version = found->second.version;
    }
    return { manifest->directory(tier, build), version };
}

} // namespace

void PolishService::forgetWarmState()
{
    activeTierResidentHint_ = false;
    preparedModes_.clear();
    cancelBackgroundSchedule();
}

void PolishService::reloadManifest()
{
    auto before = installationOf(manifest_, activeTier_, build_);
    manifest_ = readManifest();
    if (installationOf(manifest_, activeTier_, build_) != before) {
        forgetWarmState();
    }
}

bool PolishService::setActiveTier(const std::string& tier)
{
    if (!PolishModelCatalog::isAvailable(tier)) {
        return false;
    }
    if (!manifest_ || !manifest_->tiers.contains(tier) || !manifest_->isDeployed(tier, build_)) {
        return false;
    }
    if (tier != activeTier_) {
        forgetWarmState();
    }
    activeTier_ = tier;
    return true;
}

void PolishService::unload()
{
    forgetWarmState();
    spawn(mainExecutor(), [self = shared_from_this()]() -> Async<void> {
        co_await self->lock_.acquire();
        EngineLock::Held held(self->lock_);
        co_await self->engine_->unload();
    });
}

Async<void> PolishService::unloadForLocalReset()
{
    forgetWarmState();
    co_await lock_.acquire();
    EngineLock::Held held(lock_);
    co_await engine_->unload();
}

InstallationRuntime PolishService::defaultInstallationRuntime()
{
    auto* engine = engine_.get();
    auto build = build_;
    return {
        [engine](std::string tier, std::filesystem::path directory, std::optional<std::string> revision) {
            return engine->load(std::move(tier), std::move(directory), std::move(revision));
        },
        [engine](std::string mode) { return engine->prewarmPrefix(std::move(mode), false); },
        [engine]() { return engine->unload(); },
        [build](const TierManifest& manifest, const std::string& tier) {
            return manifest.isDeployed(tier, build);
        },
        [build]() { return TierManifest::load(ModelPaths::llmRoot(build) / TierManifest::fileName); },
    };
}

Async<void> PolishService::validateAndCommitModel(std::string tier, RemoteTier remote,
    std::filesystem::path directory, bool activate, std::optional<InstallationRuntime> runtime,
    std::function<void()> commit)
{
    auto bindings = runtime ? std::move(*runtime) : defaultInstallationRuntime();
    cancelBackgroundSchedule();
    co_await lock_.acquire();
    EngineLock::Held held(lock_);
    Incumbent incumbent { manifest_, activeTier_, activeTierResidentHint_, preparedModes_ };
    activeTierResidentHint_ = false;
    preparedModes_.clear();
    std::exception_ptr failure;
    try {
        co_await validateLocked(tier, remote, directory, activate, bindings, commit, incumbent);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        co_return;
    }
    manifest_ = incumbent.manifest;
    activeTier_ = incumbent.tier;
    co_await recoverFromFailedValidation(bindings, incumbent);
    std::rethrow_exception(failure);
}

Async<void> PolishService::validateLocked(const std::string& tier, const RemoteTier& remote,
    const std::filesystem::path& directory, bool activate, const InstallationRuntime& runtime,
    const std::function<void()>& commit, const Incumbent& incumbent)
{
    co_await runtime.load(tier, directory, remote.version);
    for (const auto& mode : PolishPrompts::preparedModes()) {
        if (!co_await runtime.prewarm(mode)) {
            throw MLXPolishEngine::EngineError::loadFailed(installPrepareFailure);
        }
    }
    auto adopt = activate || incumbent.tier == tier;
    if (!adopt) {
        co_await restoreIncumbent(runtime, incumbent);
    }
    commit();
    manifest_ = runtime.readManifest();
    if (adopt) {
        activeTier_ = tier;
        activeTierResidentHint_ = true;
        const auto& modes = PolishPrompts::preparedModes();
        preparedModes_ = std::set<std::string>(modes.begin(), modes.end());
    } else {
        activeTierResidentHint_ = incumbent.residentHint;
        preparedModes_ = incumbent.preparedModes;
    }
}

Async<void> PolishService::recoverFromFailedValidation(
    const InstallationRuntime& runtime, const Incumbent& incumbent)
{
    std::exception_ptr failure;
    try {
        co_await restoreIncumbent(runtime, incumbent);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        log_.error("polish: restoring tier={} after a failed validation FAILED: {}", incumbent.tier,
            exceptionText(failure));
        activeTierResidentHint_ = false;
        preparedModes_.clear();
        co_return;
    }
    activeTierResidentHint_ = incumbent.manifest && runtime.isDeployed(*incumbent.manifest, incumbent.tier);
    preparedModes_ = incumbent.preparedModes;
}

Async<void> PolishService::restoreIncumbent(const InstallationRuntime& runtime, const Incumbent& incumbent)
{
    co_await runtime.unload();
    if (!incumbent.manifest) {
        co_return;
    }
    auto [directory, version] = installationOf(incumbent.manifest, incumbent.tier, build_);
    if (!directory || !runtime.isDeployed(*incumbent.manifest, incumbent.tier)) {
        co_return;
    }
    co_await runtime.load(incumbent.tier, *directory, version);
    for (const auto& mode : incumbent.preparedModes) {
        if (!co_await runtime.prewarm(mode)) {
            throw MLXPolishEngine::EngineError::loadFailed(installRestoreFailure);
        }
    }
}

} // namespace tessary
