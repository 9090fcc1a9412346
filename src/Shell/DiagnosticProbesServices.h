#pragma once

#include "Foundation/Async.h"
#include "Insertion/AppContext.h"
#include "Polish/PolishPurpose.h"
#include "Polish/PolishResult.h"
#include "WordmereEngine/TextCategory.h"
#include "WordmereEngine/TextStyle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessary {

class InsertionVerifier;
class SystemServices;

// What the diagnostic probes use of the running services, each operation on the main thread. The live
// binding holds the service graph weakly: once it is gone every operation throws ServiceGraphGone, which
// ends a probe without a log line.
struct DiagnosticProbesServices {
    // The speech model.
    std::function<bool()> usesWorkerBackEnd;
    std::function<bool()> isSpeechModelInstalled;
    std::function<Async<void>()> unloadSpeechModel;
    // Counts a warm-up of the caller's own for a waiting quit until the returned token is released.
    std::function<std::shared_ptr<void>()> countLocalWarmUp;
    std::function<Async<void>()> warmUpSpeechModel;
    // Makes the model installed (downloading it when needed) and loaded.
    std::function<Async<void>()> fetchSpeechModel;
    std::function<Async<std::string>(std::vector<float> samples)> transcribe;

    // The polish service: the warm-up of the active tier with one prompt mode, and one polish run with
    // light cleanup, polish on and no stage callback.
    std::function<Async<bool>(std::string mode)> warmPolishMode;
    // `language` is passed on unchanged; the service does not consult it.
    std::function<Async<PolishResult>(std::string raw, wordmere::TextCategory category,
        wordmere::TextStyle style, PolishPurpose purpose, std::string language)>
        polish;

    // The recorder.
    std::function<Async<void>()> warmUpMicrophone;
    std::function<Async<void>()> startMicrophone;
    std::function<Async<std::vector<float>>()> stopMicrophone;
    // Seconds from the last start to its first captured sample.
    std::function<Async<double>()> lastFirstSampleLatency;

    // The application in front.
    std::function<AppContext()> currentContext;
    std::function<bool(const AppContext&)> isOpaqueCodexTarget;
    std::function<bool(const AppContext&)> hasSelectedText;
    std::function<void(std::int32_t processID)> logFocusedWindowTree;

    // A take or copy offer runs outside the hotkey manager (the pill is busy).
    std::function<bool()> dictationRunning;
    // Starts selection polish on the pill as the hotkey would; false without a pill.
    std::function<bool()> polishSelectedText;

    // The verifier must outlive the binding; the graph may go first.
    static std::shared_ptr<DiagnosticProbesServices> live(SystemServices& graph, InsertionVerifier& verifier);
};

} // namespace tessary
