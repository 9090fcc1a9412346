#include "App/AppState.h"
#include "App/PolishModelCatalog.h"
#include "Delivery/LLMDownloadManager.h"
#include "Delivery/ModelPaths.h"
#include "Delivery/TierManifest.h"
#include "Foundation/Logger.h"
#include "Foundation/MainExecutor.h"
#include "Foundation/Task.h"
#include "Polish/PolishService.h"
#include "Shell/LiveCommandBindings.h"
#include "Shell/SystemServices.h"

#include <QPointer>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

namespace tessary {

namespace {

namespace fs = std::filesystem;

constexpr const char* deleteFailedToast = "Couldn't delete that model \u2014 check disk permissions";

Logger& modelsLog()
{
    static Logger log("wordmere", "models");
    return log;
}

std::optional<std::string> firstActiveTier(const AppState& state)
{
    for (const auto& row : state.polishTiers()) {
        if (row.active) {
            return row.id;
        }
    }
    return std::nullopt;
}

// Marks exactly the rows of `tier` active, none when absent; the caller persists.
void markActive(AppState& state, const std::optional<std::string>& tier)
{
    auto rows = state.polishTiers();
    for (auto& row : rows) {
        row.active = tier && row.id == *tier;
    }
    state.setPolishTiers(std::move(rows));
}

Async<void> warmActivated(std::shared_ptr<PolishService> polish, QPointer<AppState> state, std::string tier,
    std::optional<std::string> previous, std::optional<std::string> mode)
{
    bool warmed = co_await polish->warmActiveTier(std::move(mode), false);
    // A newer activation, or one of the same tier that finished first, owns the outcome.
    if (!state || state->activatingTierID() != tier) {
        co_return;
    }
    state->setActivatingTierID(std::nullopt);
    if (warmed) {
        co_return;
    }
    bool restored = previous && polish->setActiveTier(*previous);
    markActive(*state, restored ? previous : std::nullopt);
    state->persist();
    state->showToast("Couldn't load that model \u2014 try downloading it again");
}

// The tier folder with its links resolved, when it lies strictly inside the llm folder. The folder comes
// from the manifest on disk, so a name that climbs out of the models is refused.
std::optional<fs::path> containedTierFolder(const fs::path& folder, const fs::path& llm)
{
    std::error_code error;
    auto resolved = fs::canonical(folder, error);
    if (error) {
        return std::nullopt;
    }
    auto root = fs::canonical(llm, error);
    if (error) {
        return std::nullopt;
    }
    auto [rootEnd, inside] = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
    if (rootEnd != root.end() || inside == resolved.end()) {
        return std::nullopt;
    }
    return resolved;
}

std::optional<std::string> nextActiveTier(
    const TierManifest& manifest, const std::string& deleted, const BuildInfo& build)
{
    std::optional<std::string> chosen;
    for (const auto& id : PolishModelCatalog::availableIDs()) {
        if (id == deleted || !manifest.isDeployed(id, build)) {
            continue;
        }
        if (id == TierManifest::registeredDefaultTier) {
            return id;
        }
        if (!chosen) {
            chosen = id;
        }
    }
    return chosen;
}

struct Deletion {
    TierManifest manifest;
    fs::path manifestFile;
    fs::path folder;
};

// Steps that change nothing: an unknown, unlisted or incomplete tier ends silently.
std::optional<Deletion> planDeletion(const std::string& tier, const BuildInfo& build)
{
    if (!PolishModelCatalog::isAvailable(tier)) {
        return std::nullopt;
    }
    auto llm = ModelPaths::llmRoot(build);
    auto manifestFile = llm / TierManifest::fileName;
    auto manifest = TierManifest::load(manifestFile);
    if (!manifest) {
        return std::nullopt;
    }
    auto folder = manifest->directory(tier, build);
    if (!folder || !manifest->isDeployed(tier, build)) {
        return std::nullopt;
    }
    return Deletion { std::move(*manifest), std::move(manifestFile), std::move(*folder) };
}

Async<void> deleteTier(QPointer<SystemServices> services, QPointer<AppState> state, std::string tier)
{
    const auto build = services->environment().build;
    auto plan = planDeletion(tier, build);
    if (!plan) {
        co_return;
    }
    auto& downloads = services->llmDownloads();
    if (downloads.hasActiveRequests() || downloads.isInstalling()) {
        state->showToast("Finish or pause downloads before deleting a model");
        co_return;
    }
    auto folder = containedTierFolder(plan->folder, ModelPaths::llmRoot(build));
    if (!folder) {
        modelsLog().error(
            "delete tier {}: its folder {} lies outside the models", tier, plan->folder.string());
        state->showToast(deleteFailedToast);
        co_return;
    }
    auto polish = services->polish();
    co_await polish->unloadForLocalReset();
    std::error_code error;
    fs::remove_all(*folder, error);
    if (!error && fs::is_symlink(fs::symlink_status(plan->folder))) {
        fs::remove(plan->folder, error);
    }
    if (error || !state) {
        modelsLog().error("delete tier {}: {}", tier, error.message());
        if (state) {
            state->showToast(deleteFailedToast);
        }
        co_return;
    }
    plan->manifest.tiers.erase(tier);
    auto next = nextActiveTier(plan->manifest, tier, build);
    plan->manifest.defaultTier = next.value_or(TierManifest::registeredDefaultTier);
    try {
        plan->manifest.save(plan->manifestFile);
    } catch (const std::exception& failure) {
        modelsLog().error("delete tier {}: the manifest was not saved: {}", tier, failure.what());
        state->showToast(deleteFailedToast);
        co_return;
    }
    polish->reloadManifest();
    markActive(*state, next);
    if (next) {
        polish->setActiveTier(*next);
        if (state->polishEnabled()) {
            co_await polish->warmActiveTier(std::nullopt, false);
        }
    } else {
        state->setPolishEnabled(false);
    }
    if (state) {
        state->persist();
        state->showToast("Model deleted. You can download it again.");
    }
}

} // namespace

void LiveCommandBindings::bindModels(EngineActions& actions, AppState& state, SystemServices& services)
{
    auto* app = &state;
    auto* graph = &services;
    actions.makePolishModelActive = [app, graph](const std::string& tier) {
        auto polish = graph->polish();
        polish->reloadManifest();
        auto previous = firstActiveTier(*app);
        if (!polish->setActiveTier(tier)) {
            app->showToast("That model isn't available yet");
            return;
        }
        markActive(*app, tier);
        app->persist();
        app->setActivatingTierID(tier);
        spawn(mainExecutor(), warmActivated(polish, app, tier, previous, prewarmMode(*app)));
    };
    actions.deletePolishModel
        = [app, graph](const std::string& tier) { spawn(mainExecutor(), deleteTier(graph, app, tier)); };
}

} // namespace tessary
