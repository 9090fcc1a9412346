#pragma once

#include "Foundation/Async.h"
#include "Foundation/BuildInfo.h"
#include "Foundation/Clock.h"
#include "Foundation/ExclusiveAccess.h"
#include "Foundation/Logger.h"
#include "Foundation/Process.h"
#include "Foundation/SerialExecutor.h"
#include "Foundation/Task.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace tessary {

// The client of the speech worker process: starts `tessary-gguf-worker` on the model file, waits for its
// ready line, sends one frame of samples per transcription and reads one JSON line per answer under a
// deadline (the result time-out plus the take's own length, since the worker runs on the CPU and a ten-minute
// take takes minutes), retries a failed transcription once with a fresh process, and stops it with a
// one-second grace. An actor whose requests (prepare, transcribe, stop) take the process in turn, first come
// first served: a request keeps it across its suspensions, so no other request writes a frame, reads an
// answer or replaces the process meanwhile. Its waits on the worker's pipes are polls of at most 250 ms
// between checks of cancellation and of the deadline, which is kept on the Clock.
class GGUFParakeetWorker {
public:
    class WorkerError : public std::runtime_error {
    public:
        enum class Kind { failed, missingArtifact, missingExecutable, unexpectedResponse, timedOut };

        explicit WorkerError(Kind kind, std::string stage = {});
        static WorkerError failed(std::string stage) { return WorkerError(Kind::failed, std::move(stage)); }

        Kind kind() const { return kind_; }
        const std::string& stage() const { return stage_; }
        std::string message() const { return what(); }

    private:
        Kind kind_;
        std::string stage_;
    };

    static constexpr std::size_t maximumSamples = 9'600'000;
    static constexpr std::size_t samplesPerSecond = 16'000;
    static constexpr const char* defaultModelFilename = "parakeet-v3-Q8_0.gguf";
    static constexpr const char* modelFolderName = "gguf-parakeet";
    static constexpr const char* executableName = "tessary-gguf-worker";

    GGUFParakeetWorker(std::optional<std::filesystem::path> modelURL,
        std::optional<std::filesystem::path> workerURL, double readyTimeout, double resultTimeout,
        BuildInfo build = BuildInfo::compiled(), Clock& clock = SteadyClock::shared());
    GGUFParakeetWorker(const GGUFParakeetWorker&) = delete;
    GGUFParakeetWorker& operator=(const GGUFParakeetWorker&) = delete;

    // The model file: <models root>/gguf-parakeet/<name> when it exists, else <models root>/<name>.
    static std::filesystem::path modelURL(const BuildInfo& build);
    // The running program's worker executable, beside it or in the installed layout; nothing when neither.
    static std::optional<std::filesystem::path> defaultExecutable();

    const std::filesystem::path& artifactURL() const { return artifactURL_; }

    // Makes sure a worker runs and has reported ready.
    Async<void> prepare();
    // One transcription with one retry on a fresh worker; the text without surrounding white space.
    Async<std::string> transcribe(std::vector<float> samples);
    // Ends the worker and resets the client; never fails.
    Async<void> stop();
    // The running worker's process id, if one is recorded.
    Async<std::optional<pid_t>> processID();

private:
    using Message = nlohmann::json;

    // A request's hold on the process; handing it to the next waiting request when it ends.
    class Turn {
    public:
        explicit Turn(ExclusiveAccess& access)
            : access_(&access)
        {
        }
        Turn(Turn&& other) noexcept
            : access_(std::exchange(other.access_, nullptr))
        {
        }
        Turn& operator=(Turn&&) = delete;
        ~Turn()
        {
            if (access_ != nullptr) {
                access_->release();
            }
        }

    private:
        ExclusiveAccess* access_;
    };

    // Waits on the actor's strand until the process is this request's; a request cancelled while waiting
    // leaves with CancellationError and never touches the process.
    Async<Turn> awaitTurn();

    Async<void> prepareHere();
    Async<std::string> transcribeHere(const std::vector<float>& samples);
    Async<std::string> transcribeOnce(const std::vector<float>& samples);
    Async<void> writeFrame(const std::vector<float>& samples, Clock::TimePoint deadline);
    Async<void> writeAll(std::string_view bytes, Clock::TimePoint deadline);
    Async<Message> readResponse(Clock::TimePoint deadline);
    void discardStrayOutput();
    std::optional<Message> takeBufferedLine();
    std::filesystem::path executable() const;
    void stopHere();

    SerialExecutor executor_ { "app.tessary.gguf-worker" };
    BuildInfo build_;
    Clock& clock_;
    Logger log_ { "wordmere", "dictation" };

    ExclusiveAccess turns_;
    std::unique_ptr<Process> process_;
    std::string readBuffer_;
    std::filesystem::path artifactURL_;
    std::optional<std::filesystem::path> executableOverride_;
    Clock::Duration readyTimeout_;
    Clock::Duration resultTimeout_;
};

} // namespace tessary
