#pragma once

#include "Delivery/TierManifest.h"
#include "Foundation/Async.h"
#include "Foundation/BuildInfo.h"
#include "Maker/RemoteManifest.h"
#include "Polish/PolishResult.h"
#include "WordmereEngine/ReplacementEntry.h"
#include "WordmereEngine/VocabWord.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

class AppState;
class AudioLevelMeter;
class LLMDownloadManager;
class ModelDownloadManager;
class PillController;
class PillWindow;

// What the live onboarding engine does to the running services, one door per operation. The shell opens
// the doors onto its service graph; tests open them onto fakes. Everything referenced outlives the engine.
struct LiveOnboardingEngineServices {
    AppState& state;
    ModelDownloadManager& speechDownloads;
    LLMDownloadManager& tierDownloads;
    AudioLevelMeter& levelMeter;
    // The build whose tier folders count as deployed.
    BuildInfo build = BuildInfo::compiled();

    // The speech model is on disk for the engine in use and there is nothing to fetch for it: the embedded
    // fallback alone does not count, so that the download asks the service for the served model.
    std::function<bool()> speechModelInstalled;
    // The maker's manifest; throws when it cannot be had.
    std::function<Async<RemoteManifest>()> fetchRemoteManifest;
    // The installed-tier registry on disk; none when it is missing or does not decode.
    std::function<std::optional<TierManifest>()> installedTiers;
    // Bytes in the part files of a tier's or the speech model's unfinished download.
    std::function<std::int64_t(const std::string&)> partialBytes;
    // Pause (resume data kept) and discard (parts deleted) of one tier's download.
    std::function<void(const std::string&)> pauseTier;
    std::function<void(const std::string&)> discardTier;

    // Rereads the installed tiers and makes the tier the polish model; false, changing nothing, when refused.
    std::function<bool(const std::string&)> activatePolishTier;
    // Loads the active tier and prepares the mode's prefix when one is given; whether that worked.
    std::function<Async<bool>(std::optional<std::string> mode)> warmPolish;
    // The test take's polish of a text.
    std::function<Async<PolishResult>(std::string text)> polish;
    // 16 kHz mono samples to trimmed text; the speech model must be warm.
    std::function<Async<std::string>(std::vector<float> samples)> transcribe;

    // The recorder: the input graph built without opening the microphone, the access check, a take.
    std::function<Async<void>()> prepareIdleInput;
    std::function<Async<void>()> warmUpRecorder;
    std::function<Async<void>()> startRecorder;
    std::function<Async<std::vector<float>>()> stopRecorder;
    std::function<bool()> microphoneAuthorized;

    // The user's vocabulary words and replacement rules, in row order.
    std::function<std::vector<wordmere::VocabWord>()> vocabulary;
    std::function<std::vector<wordmere::ReplacementEntry>()> replacements;

    // The pill window and its controller once made; null before.
    std::function<PillWindow*()> pillWindow = [] { return nullptr; };
    std::function<PillController*()> pillController = [] { return nullptr; };
};

} // namespace tessary
