#pragma once

#include "Dictation/DictationPolish.h"
#include "Foundation/AsyncStream.h"

#include <functional>
#include <optional>
#include <vector>

namespace tessary {

// A scripted polish service for tests: the manifest and tier facts are fields, reloadManifest() takes the
// manifest facts of the next reload, and every call is recorded. process() runs its hook first (what the
// user does while the model works), then waits for one value on the gate when one is set.
class FakeDictationPolish final : public DictationPolish {
public:
    struct WarmRequest {
        std::optional<std::string> mode;
        bool background;
        bool operator==(const WarmRequest&) const = default;
    };
    struct ProcessRequest {
        std::string raw;
        wordmere::TextCategory category;
        wordmere::TextStyle style;
        wordmere::CleanupLevel cleanup;
        bool polishEnabled;
        PolishPurpose purpose;
    };

    void reloadManifest() override
    {
        ++reloads;
        manifestPresent = manifestAfterReload;
        deployed = deployedAfterReload;
    }
    bool hasManifest() const override { return manifestPresent; }
    std::string activeTier() const override { return tier; }
    bool isActiveTierDeployed() const override { return manifestPresent && deployed; }
    bool activeTierResidentHint() const override { return residentHint; }
    bool backgroundModesWarming() const override { return modesWarming; }
    bool hasBackgroundWarmTask() const override { return backgroundWarmScheduled; }
    void scheduleBackgroundModes(std::chrono::seconds after) override { schedules.push_back(after); }
    Async<bool> warmActiveTier(std::optional<std::string> prewarmMode, bool background) override
    {
        warmRequests.push_back({ std::move(prewarmMode), background });
        co_return warmResult;
    }
    Async<PolishResult> process(std::string raw, wordmere::TextCategory category, wordmere::TextStyle style,
        wordmere::CleanupLevel cleanup, bool polishEnabled, std::string, PolishPurpose purpose,
        StageCallback onStage) override
    {
        processRequests.push_back({ raw, category, style, cleanup, polishEnabled, purpose });
        if (duringProcess) {
            duringProcess();
        }
        if (gate) {
            auto waiting = *gate;
            co_await waiting.next();
        }
        for (auto stage : stages) {
            if (onStage) {
                onStage(stage);
            }
        }
        auto answer = result;
        if (answer.text.empty() && echoesRaw) {
            answer.text = std::move(raw);
        }
        co_return answer;
    }

    // Script.
    bool manifestPresent = true;
    bool deployed = true;
    bool manifestAfterReload = true;
    bool deployedAfterReload = true;
    std::string tier = "qwen4b";
    bool residentHint = true;
    bool modesWarming = false;
    bool backgroundWarmScheduled = false;
    bool warmResult = true;
    std::vector<PolishStage> stages;
    PolishResult result;
    // An empty result text is answered with the raw text.
    bool echoesRaw = true;
    std::optional<AsyncStream<bool>> gate;
    std::function<void()> duringProcess;

    // Observation.
    int reloads = 0;
    std::vector<std::chrono::seconds> schedules;
    std::vector<WarmRequest> warmRequests;
    std::vector<ProcessRequest> processRequests;
};

} // namespace tessary
