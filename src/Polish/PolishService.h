#pragma once

#include "Delivery/RemoteTier.h"
#include "Delivery/TierManifest.h"
#include "Foundation/BuildInfo.h"
#include "Foundation/Clock.h"
#include "Foundation/Logger.h"
#include "Foundation/Task.h"
#include "Polish/EngineLock.h"
#include "Polish/InstallationRuntime.h"
#include "Polish/MLXPolishEngine.h"
#include "Polish/PolishPurpose.h"
#include "Polish/PolishResult.h"
#include "Polish/PolishStage.h"
#include "WordmereEngine/CleanupLevel.h"
#include "WordmereEngine/TextCategory.h"
#include "WordmereEngine/TextStyle.h"

#include <QUuid>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace wordmere {
class WordmerePipeline;
}

namespace tessary {

// The application's one door to the local language model. It decides whether the model runs at all,
// serialises every use of the engine behind a first-come, first-served lock, loads the active tier and
// prepares prompt prefixes when needed, polishes, rejects damaged output and maps every failure to a path
// word. Around that it warms the active tier ahead of need, re-reads the installed-tier manifest, switches
// and unloads tiers, and validates a downloaded tier before it is registered. Lives on the main thread and
// is always held by a shared pointer (the background schedule holds it weakly).
class PolishService : public std::enable_shared_from_this<PolishService> {
public:
    using StageCallback = std::function<void(PolishStage)>;
    using Seconds = std::chrono::duration<double>;

    struct Dependencies {
        // The engine is made with these.
        MLXPolishEngine::Dependencies engine;
        // Takes no part in polishing; kept for the vocabulary commands, which replace it.
        std::shared_ptr<wordmere::WordmerePipeline> pipeline;
        // Kept when the catalogue offers it, else "qwen4b".
        std::string activeTier;
        std::optional<TierManifest> installedManifest;
        // Times the runs and drives the background schedule's delay; SteadyClock::shared() when none.
        std::shared_ptr<Clock> clock;
        BuildInfo build = BuildInfo::compiled();
    };

    static std::shared_ptr<PolishService> create(Dependencies dependencies);
    ~PolishService();
    PolishService(const PolishService&) = delete;
    PolishService& operator=(const PolishService&) = delete;

    // "selectionPolish" for a selection; for a dictation "casual" for the casual style, else "general" in
    // the category other and "formal" in every other category.
    static std::string promptMode(
        PolishPurpose purpose, wordmere::TextCategory category, wordmere::TextStyle style);

    // The text to use and what happened; never throws. `language` is accepted and not consulted; `onStage`
    // is called synchronously on the main thread.
    Async<PolishResult> process(std::string raw, wordmere::TextCategory category, wordmere::TextStyle style,
        wordmere::CleanupLevel cleanup, bool polishEnabled, std::string language, PolishPurpose purpose,
        StageCallback onStage);

    // Loads the active tier and, when a mode is given, prepares its prefix; true when the tier is loaded and
    // the prefix (if asked) ready. Never throws.
    Async<bool> warmActiveTier(std::optional<std::string> prewarmMode, bool background);
    // Replaces any running background schedule with one that starts after `after`.
    void scheduleBackgroundModes(Seconds after);
    // Sets the background order (`primary` and the other modes, or "selectionPolish" alone) and starts it
    // now.
    void prepareModesInBackground(const std::string& primary, bool includeDictationModes);
    // Re-reads the installed-tier manifest; forgets the warm state when the active tier's installation
    // changed.
    void reloadManifest();
    // Makes an offered, deployed tier active; false, changing nothing, otherwise.
    bool setActiveTier(const std::string& tier);
    // Forgets the warm state and unloads the engine in the background.
    void unload();
    // The same, awaited.
    Async<void> unloadForLocalReset();
    // Loads the staged tier in `directory` and prepares every prompt mode, then runs `commit` and adopts the
    // result. On any failure puts the incumbent tier back and rethrows the first error.
    Async<void> validateAndCommitModel(std::string tier, RemoteTier remote, std::filesystem::path directory,
        bool activate, std::optional<InstallationRuntime> runtime, std::function<void()> commit);
    // The engine, the disk and the manifest file as install validation reaches them by default.
    InstallationRuntime defaultInstallationRuntime();

    const std::optional<TierManifest>& manifest() const { return manifest_; }
    const std::string& activeTier() const { return activeTier_; }
    // The manifest holds the active tier as deployed.
    bool isActiveTierDeployed() const;
    bool activeTierResidentHint() const { return activeTierResidentHint_; }
    const std::set<std::string>& preparedModes() const { return preparedModes_; }
    bool hasBackgroundWarmTask() const { return backgroundWarmTask_.isValid(); }
    const std::vector<std::string>& backgroundModeOrder() const { return backgroundModeOrder_; }
    bool backgroundModesWarming() const { return backgroundModesWarming_; }
    const EngineLock& engineLock() const { return lock_; }
    MLXPolishEngine& engine() { return *engine_; }

    const std::shared_ptr<wordmere::WordmerePipeline>& pipeline() const { return pipeline_; }
    void setPipeline(std::shared_ptr<wordmere::WordmerePipeline> pipeline)
    {
        pipeline_ = std::move(pipeline);
    }

private:
    struct Incumbent;

    explicit PolishService(Dependencies dependencies);

    // The tier's folder when the manifest holds it as deployed.
    std::optional<std::filesystem::path> deployedDirectory(const std::string& tier) const;
    std::optional<std::string> installedVersion(const std::string& tier) const;
    std::optional<TierManifest> readManifest() const;
    double millisecondsSince(Clock::TimePoint start) const;
    void forgetWarmState();
    void cancelBackgroundSchedule();

    // The warm-up of `tier` by a caller that has acquired the lock; releases it.
    Async<bool> warmLocked(std::string tier, std::optional<std::string> prewarmMode, bool background);
    Async<PolishResult> runLocked(std::string raw, std::string mode, PolishPurpose purpose,
        std::filesystem::path directory, PolishResult result, const StageCallback& onStage);
    static Async<void> runBackgroundSchedule(
        std::weak_ptr<PolishService> weak, QUuid id, std::vector<std::string> order, Seconds delay);
    void endBackgroundSchedule(const QUuid& id);

    Async<void> validateLocked(const std::string& tier, const RemoteTier& remote,
        const std::filesystem::path& directory, bool activate, const InstallationRuntime& runtime,
        const std::function<void()>& commit, const Incumbent& incumbent);
    Async<void> recoverFromFailedValidation(const InstallationRuntime& runtime, const Incumbent& incumbent);
    Async<void> restoreIncumbent(const InstallationRuntime& runtime, const Incumbent& incumbent);

    std::unique_ptr<MLXPolishEngine> engine_;
    std::shared_ptr<wordmere::WordmerePipeline> pipeline_;
    std::shared_ptr<Clock> clock_;
    BuildInfo build_;
    Logger log_;

    std::optional<TierManifest> manifest_;
    std::string activeTier_;
    bool activeTierResidentHint_ = false;
    std::set<std::string> preparedModes_;
    Task<void> backgroundWarmTask_;
    QUuid backgroundWarmID_;
    std::vector<std::string> backgroundModeOrder_;
    bool backgroundModesWarming_ = false;
    EngineLock lock_;
};

} // namespace tessary
