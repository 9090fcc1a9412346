#pragma once

#include "Foundation/ManualClock.h"
#include "Shell/DiagnosticProbesServices.h"
#include "Shell/ServiceGraphGone.h"

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

// The services as the probes see them, scripted for tests: each operation is recorded, may throw its failure,
// and moves the manual clock on by its cost, so the probes' timings come out exactly. With `gone` set every
// operation throws ServiceGraphGone, as the live binding does once the graph is destroyed.
struct FakeDiagnosticProbesServices {
    struct PolishCall {
        std::string raw;
        wordmere::TextCategory category;
        wordmere::TextStyle style;
        PolishPurpose purpose;
        std::string language;
    };

    explicit FakeDiagnosticProbesServices(ManualClock& clock)
        : clock(clock)
    {
    }

    std::shared_ptr<DiagnosticProbesServices> bind();

    ManualClock& clock;
    bool gone = false;
    // Operations refused because the services were gone.
    int refusals = 0;
    std::vector<std::string> calls;

    // Speech.
    bool workerBackEnd = true;
    bool installed = true;
    // The model is no longer installed once the warm-up was counted.
    bool uninstalledOnCount = false;
    std::exception_ptr speechWarmUpFailure;
    std::exception_ptr fetchFailure;
    std::exception_ptr transcribeFailure;
    std::string transcript = "please send the revised proposal";
    Clock::Duration transcribeCost {};
    int localWarmUps = 0;
    int mostLocalWarmUps = 0;
    std::vector<std::size_t> transcribedSamples;

    // Polish: a mode missing here warms.
    std::map<std::string, bool> warmResults;
    std::vector<std::string> warmedModes;
    // Answered for every run; an empty text answers the raw text.
    PolishResult polishResult { .path = "model" };
    Clock::Duration polishCost {};
    std::vector<PolishCall> polishCalls;

    // Recorder.
    std::exception_ptr micWarmUpFailure;
    std::exception_ptr micStartFailure;
    std::exception_ptr micStopFailure;
    Clock::Duration contextCost {};
    Clock::Duration micWarmUpCost {};
    Clock::Duration micStartCost {};
    std::vector<float> capturedSamples = std::vector<float>(19200, 0.1f);
    double firstSampleLatency = 0;

    // Targets and pill.
    AppContext context;
    bool opaqueTarget = false;
    bool selectedText = false;
    std::vector<std::int32_t> treeLogs;
    bool dictationRunning = false;
    bool pillStartsPolish = true;

private:
    void step(const std::string& name, const std::exception_ptr& failure = {}, Clock::Duration cost = {})
    {
        if (gone) {
            ++refusals;
            throw ServiceGraphGone();
        }
        calls.push_back(name);
        clock.advance(cost);
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
};

inline std::shared_ptr<DiagnosticProbesServices> FakeDiagnosticProbesServices::bind()
{
    using wordmere::TextCategory;
    using wordmere::TextStyle;
    return std::make_shared<DiagnosticProbesServices>(DiagnosticProbesServices {
        .usesWorkerBackEnd =
            [this] {
                step("usesWorkerBackEnd");
                return workerBackEnd;
            },
        .isSpeechModelInstalled =
            [this] {
                step("isSpeechModelInstalled");
                return installed;
            },
        .unloadSpeechModel = [this]() -> Async<void> {
            step("unloadSpeechModel");
            co_return;
        },
        .countLocalWarmUp = [this]() -> std::shared_ptr<void> {
            step("countLocalWarmUp");
            mostLocalWarmUps = std::max(mostLocalWarmUps, ++localWarmUps);
            installed = installed && !uninstalledOnCount;
            return std::shared_ptr<void>(nullptr, [this](void*) { --localWarmUps; });
        },
        .warmUpSpeechModel = [this]() -> Async<void> {
            step("warmUpSpeechModel", speechWarmUpFailure);
            co_return;
        },
        .fetchSpeechModel = [this]() -> Async<void> {
            step("fetchSpeechModel", fetchFailure);
            co_return;
        },
        .transcribe = [this](std::vector<float> samples) -> Async<std::string> {
            transcribedSamples.push_back(samples.size());
            step("transcribe", transcribeFailure, transcribeCost);
            co_return transcript;
        },
        .warmPolishMode = [this](std::string mode) -> Async<bool> {
            step("warmPolishMode");
            warmedModes.push_back(mode);
            auto found = warmResults.find(mode);
            co_return found == warmResults.end() || found->second;
        },
        .polish = [this](std::string raw, TextCategory category, TextStyle style, PolishPurpose purpose,
                      std::string language) -> Async<PolishResult> {
            step("polish", {}, polishCost);
            polishCalls.push_back({ raw, category, style, purpose, language });
            auto answer = polishResult;
            if (answer.text.empty()) {
                answer.text = std::move(raw);
            }
            co_return answer;
        },
        .warmUpMicrophone = [this]() -> Async<void> {
            step("warmUpMicrophone", micWarmUpFailure, micWarmUpCost);
            co_return;
        },
        .startMicrophone = [this]() -> Async<void> {
            step("startMicrophone", micStartFailure, micStartCost);
            co_return;
        },
        .stopMicrophone = [this]() -> Async<std::vector<float>> {
            step("stopMicrophone", micStopFailure);
            co_return capturedSamples;
        },
        .lastFirstSampleLatency = [this]() -> Async<double> {
            step("lastFirstSampleLatency");
            co_return firstSampleLatency;
        },
        .currentContext =
            [this] {
                step("currentContext", {}, contextCost);
                return context;
            },
        .isOpaqueCodexTarget = [this](const AppContext&) { return opaqueTarget; },
        .hasSelectedText = [this](const AppContext&) { return selectedText; },
        .logFocusedWindowTree = [this](std::int32_t processID) { treeLogs.push_back(processID); },
        .dictationRunning =
            [this] {
                step("dictationRunning");
                return dictationRunning;
            },
        .polishSelectedText =
            [this] {
                step("polishSelectedText");
                return pillStartsPolish;
            },
    });
}

} // namespace tessary
