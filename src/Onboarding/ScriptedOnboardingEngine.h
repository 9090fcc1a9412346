#pragma once

#include "Foundation/AsyncStream.h"
#include "Onboarding/OnboardingEngine.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

// An onboarding engine for tests: every slot records its call and keeps its callbacks, and results are
// delivered when the test says so. It must outlive the engine values it hands out.
class ScriptedOnboardingEngine {
public:
    using DownloadProgress = OnboardingEngine::DownloadProgress;
    using DownloadResult = OnboardingEngine::DownloadResult;
    using TierProgress = OnboardingEngine::TierProgress;

    struct SpeechRun {
        OnboardingEngine::ProgressCallback progress;
        OnboardingEngine::CompletionCallback completion;
    };
    struct TierRun {
        std::vector<std::string> tiers;
        OnboardingEngine::TierCallback callback;
    };

    // With a reporting warm-up the engine offers warmUpModelsReportingReady, else only warmUpModels.
    explicit ScriptedOnboardingEngine(bool reportingWarmUp = false)
        : reportingWarmUp_(reportingWarmUp)
    {
    }

    OnboardingEngine engine()
    {
        OnboardingEngine engine;
        engine.startParakeetDownload = [this](auto progress, auto completion) {
            calls.push_back("startParakeetDownload");
            speechRuns.push_back({ std::move(progress), std::move(completion) });
        };
        engine.discardParakeetDownload = [this] { calls.push_back("discardParakeetDownload"); };
        engine.cancelParakeetDownload = [this] { calls.push_back("cancelParakeetDownload"); };
        engine.fetchManifest = [this]() -> Async<std::optional<RemoteManifest>> {
            calls.push_back("fetchManifest");
            auto next = manifests.next();
            auto delivered = co_await std::move(next);
            co_return delivered ? *delivered : std::nullopt;
        };
        engine.startTierDownloads
            = [this](std::vector<std::string> tiers, OnboardingEngine::TierCallback callback) {
                  calls.push_back("startTierDownloads");
                  tierRuns.push_back({ std::move(tiers), std::move(callback) });
              };
        engine.partialDownloadBytes = [this](const std::string& id) {
            calls.push_back("partialDownloadBytes " + id);
            auto found = partialBytes.find(id);
            return found == partialBytes.end() ? std::int64_t(0) : found->second;
        };
        engine.cancelSingleTierDownload
            = [this](const std::string& id) { calls.push_back("cancelTier " + id); };
        engine.discardSingleTierDownload
            = [this](const std::string& id) { calls.push_back("discardTier " + id); };
        engine.finishModelSetup = [this](const std::string& id) {
            calls.push_back("finishModelSetup " + id);
            return finishSetupResult;
        };
        if (reportingWarmUp_) {
            engine.warmUpModelsReportingReady = [this](OnboardingEngine::WarmCallback report) -> Async<bool> {
                calls.push_back("warmUpModelsReportingReady");
                warmReports.push_back(std::move(report));
                auto next = warmResults.next();
                auto delivered = co_await std::move(next);
                co_return delivered.value_or(false);
            };
        }
        engine.warmUpModels = [this]() -> Async<bool> {
            calls.push_back("warmUpModels");
            auto next = warmResults.next();
            auto delivered = co_await std::move(next);
            co_return delivered.value_or(false);
        };
        engine.warmUpSpeech = [this]() -> Async<bool> {
            calls.push_back("warmUpSpeech");
            auto next = warmResults.next();
            auto delivered = co_await std::move(next);
            co_return delivered.value_or(false);
        };
        engine.applyPillChoice = [this](bool on) { pillChoices.push_back(on); };
        engine.previewPill = [this](bool on) { pillPreviews.push_back(on); };
        engine.startTryRecording = [this] { calls.push_back("startTryRecording"); };
        engine.stopTryRecording = [this](OnboardingEngine::OutcomeCallback callback) {
            calls.push_back("stopTryRecording");
            tryStops.push_back(std::move(callback));
        };
        return engine;
    }

    std::size_t count(const std::string& call) const
    {
        std::size_t n = 0;
        for (const auto& made : calls) {
            n += made == call ? 1 : 0;
        }
        return n;
    }

    // Deliveries to the latest run unless another is named.
    void speechProgress(double received, double total, std::optional<std::string> status = std::nullopt)
    {
        speechRuns.back().progress({ received, total, std::move(status) });
    }
    void finishSpeech(DownloadResult result, std::optional<std::size_t> run = std::nullopt)
    {
        speechRuns.at(run.value_or(speechRuns.size() - 1)).completion(std::move(result));
    }
    void reportTier(
        const std::string& id, TierProgress progress, std::optional<std::size_t> run = std::nullopt)
    {
        tierRuns.at(run.value_or(tierRuns.size() - 1)).callback(id, std::move(progress));
    }
    void tierReady(const std::string& id) { reportTier(id, { TierProgress::Phase::ready(), 1, "Ready" }); }
    void tierUnavailable(const std::string& id, const std::string& sentence)
    {
        reportTier(id, { TierProgress::Phase::unavailable(sentence), 0, sentence });
    }
    void outcome(OnboardingEngine::TryOutcome outcome, std::optional<std::size_t> take = std::nullopt)
    {
        tryStops.at(take.value_or(tryStops.size() - 1))(std::move(outcome));
    }

    std::vector<std::string> calls;
    std::vector<SpeechRun> speechRuns;
    std::vector<TierRun> tierRuns;
    std::map<std::string, std::int64_t> partialBytes;
    bool finishSetupResult = true;
    AsyncStream<std::optional<RemoteManifest>> manifests;
    AsyncStream<bool> warmResults;
    std::vector<OnboardingEngine::WarmCallback> warmReports;
    std::vector<bool> pillChoices;
    std::vector<bool> pillPreviews;
    std::vector<OnboardingEngine::OutcomeCallback> tryStops;

private:
    bool reportingWarmUp_;
};

} // namespace tessary
