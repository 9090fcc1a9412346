#pragma once

#include "Foundation/BuildInfo.h"
#include "Foundation/Clock.h"
#include "Shell/DiagnosticProbesServices.h"

#include <QDBusConnection>
#include <QObject>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string_view>
#include <sys/types.h>

namespace tessary {

class DiagnosticProbesBus;

// Small runs of one stage of the dictation road for quality checks of the speech and polish back ends: an
// outside script triggers them by name and reads their timings and outcomes back from the log (subsystem
// "wordmere", category "dictation"). Nothing is shown and nothing is stored. Each run is a main-thread task
// of its own; runs in quick succession interleave wherever the services they await let them.
class DiagnosticProbes final : public QObject {
public:
    // The session-bus interface whose signals and methods name the probes; the member is the probe's name.
    static constexpr std::string_view busInterface = "com.kestrow.tessary.gguf";
    // The object path on the session connection whose methods of that interface are the probes.
    static constexpr std::string_view busPath = "/com/kestrow/tessary/gguf";
    static constexpr std::array<std::string_view, 10> names { "unload", "reload", "fetch", "selectionprobe",
        "focusprobe", "selectionmodelprobe", "proprobe", "micprobe", "micspeechprobe", "pipelineprobe" };
    static constexpr std::chrono::milliseconds micCapture { 1200 };
    static constexpr std::chrono::seconds speechCapture { 4 };
    // The spoken word the speech variant of the microphone probe listens for.
    static constexpr std::string_view fixtureWord = "purple";

    // The recording is the pipeline probe's input file.
    DiagnosticProbes(std::shared_ptr<DiagnosticProbesServices> services, Clock& clock,
        std::filesystem::path recording, QObject* parent = nullptr);
    ~DiagnosticProbes() override;

    // The probes listening on the session bus for senders of this user, or none when the build's
    // TSGGUFDiagnostics switch is off. The clock must outlive the probes.
    static std::unique_ptr<DiagnosticProbes> installIfEnabled(const BuildInfo& build,
        std::shared_ptr<DiagnosticProbesServices> services, Clock& clock, QDBusConnection connection,
        uid_t ownUser);

    // Starts the named probe and returns at once; false, starting nothing, for a name that is no probe.
    bool run(std::string_view name);

private:
    std::shared_ptr<DiagnosticProbesServices> services_;
    Clock& clock_;
    std::filesystem::path recording_;
    std::unique_ptr<DiagnosticProbesBus> bus_;
};

} // namespace tessary
