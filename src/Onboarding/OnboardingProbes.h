#pragma once

#include "Foundation/BuildInfo.h"
#include "Speech/RunningSpeechModel.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tessary {

class SpeechModelProvider;

// What the first-run flow reads of the disk for its free-space check, and which speech package it fetches.
// Tests replace each probe; system() answers from this machine.
struct OnboardingProbes {
    // Free bytes of the volume of the application's data folder; none when it cannot be read.
    std::function<std::optional<std::int64_t>()> freeDiskBytes;
    // The speech model is already on disk.
    std::function<bool()> speechInstalledOnDisk;
    // The tier is deployed according to the installed-tier manifest; false on any read or decode error.
    std::function<bool(const std::string&)> tierInstalledOnDisk;
    // The speech model runs in the worker engine, whose package is the GGUF one.
    bool speechUsesWorker = false;
    // The worker engine's model as installed: its name and bytes on disk (none when it cannot be read).
    std::function<RunningSpeechModel()> workerModel;

    // The speech provider must outlive every model made with these probes.
    static OnboardingProbes system(
        const SpeechModelProvider& speech, BuildInfo build = BuildInfo::compiled());
};

} // namespace tessary
