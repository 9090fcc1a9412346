#pragma once

#include "Delivery/TierDownloadState.h"
#include "Foundation/Async.h"
#include "Maker/RemoteManifest.h"
#include "Onboarding/OnboardingEngine.h"
#include "Polish/PolishResult.h"
#include "Shell/LiveOnboardingEngineServices.h"
#include "WordmereEngine/ReplacementEntry.h"
#include "WordmereEngine/VocabWord.h"

#include <functional>
#include <string>
#include <vector>

namespace tessary {

class ReplacementStore;
class SegmentedArtifactDownload;
class SystemServices;

namespace platform {
class AudioPlatform;
}

// The production onboarding engine: every slot acts on the running services. The test dictation runs
// beside the dictation coordinator: it inserts nothing and writes no history entry or recording.
namespace LiveOnboardingEngine {

inline constexpr const char* busyText = "Still stopping the previous download \u2014 try again in a moment.";
inline constexpr const char* installedCaption = "Installed \u2713";
// The tier cannot be had from the service (no address, or unreachable after its retries): setup goes on
// with speech alone.
inline constexpr const char* polishUnavailableText
    = "The polish model can’t be downloaded right now — you can finish setup with speech alone "
      "and add it later on the Models page.";
inline constexpr const char* nothingRecordedText
    = "Nothing recorded \u2014 hold while you speak, then release.";
inline constexpr const char* microphoneOffText = "Microphone access is off \u2014 turn on a microphone in "
                                                 "your desktop's sound settings, then try again.";
inline constexpr const char* transcriptionFailedText = "Transcription failed \u2014 try again.";
inline constexpr const char* emptyTakeText = "Didn't catch that \u2014 try again.";
inline constexpr const char* polishFailedText = "Couldn't polish this take. Please try again.";

// What the engine needs beside the service graph.
struct Links {
    // The maker's manifest; throws when it cannot be had.
    std::function<Async<RemoteManifest>()> fetchRemoteManifest;
    // The part files of unfinished downloads.
    const SegmentedArtifactDownload& segments;
    ReplacementStore& replacements;
    // Microphone access for the no-samples message.
    platform::AudioPlatform& audio;
};

// Built once at launch; the graph and the links must outlive the engine. Work still on its way when the
// engine's last copy goes ends without touching them or reporting; a recorder it started is still stopped.
OnboardingEngine make(SystemServices& services, Links links);
// The same over explicit doors.
OnboardingEngine make(LiveOnboardingEngineServices services);

// A tier's download state as the flow shows it.
OnboardingEngine::TierProgress tierProgress(const TierDownloadState& state);

// The test take's text path: vocabulary correction, the polish step, then the replacements when the model
// ran and returned text. Main thread.
Async<PolishResult> processOnboardingDictation(std::string raw, std::vector<wordmere::VocabWord> vocabulary,
    std::vector<wordmere::ReplacementEntry> replacements,
    std::function<Async<PolishResult>(std::string)> polish);

} // namespace LiveOnboardingEngine

} // namespace tessary
