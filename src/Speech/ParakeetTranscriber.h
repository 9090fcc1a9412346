#pragma once

#include "Delivery/LLMResumeDataStore.h"
#include "Delivery/SegmentedArtifactDownload.h"
#include "Delivery/SpeechModelProvider.h"
#include "Delivery/SpeechModelStatus.h"
#include "Foundation/Async.h"
#include "Foundation/BuildInfo.h"
#include "Foundation/Clock.h"
#include "Foundation/Logger.h"
#include "Foundation/SerialExecutor.h"
#include "Foundation/Task.h"
#include "Maker/GateClient.h"
#include "Platform/Speech/SpeechDownloadReport.h"
#include "Platform/Speech/SpeechModelDescriptor.h"
#include "Platform/Speech/SpeechRecognitionManager.h"
#include "Platform/Speech/SpeechRuntime.h"
#include "Speech/GGUFParakeetWorker.h"
#include "Speech/ParakeetFetcher.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// Turns one take of 16 kHz mono samples into text with the speech model, and owns that model's life on the
// machine: presence, download, loading and warm-up, release, and the progress figures shown while it is
// prepared. Two engines: the in-process speech runtime, or the speech worker process (chosen by the build).
// An actor: operations run one at a time; while one waits another may run, so loads carry a generation.
class ParakeetTranscriber : public SpeechModelProvider,
                            public std::enable_shared_from_this<ParakeetTranscriber> {
public:
    struct State {
        enum class Kind { failed, unloaded, loading, ready };

        Kind kind = Kind::unloaded;
        std::string failure; // failed: the text a later modelLoadFailed carries

        static State failedWith(std::string text) { return { Kind::failed, std::move(text) }; }
        bool operator==(const State&) const = default;
    };

    class EngineError : public std::runtime_error {
    public:
        enum class Kind { modelLoadFailed, modelDownloadFailed, transcriptionFailed, notReady };

        EngineError(Kind kind, std::string text = {});
        static EngineError modelLoadFailed(std::string text)
        {
            return { Kind::modelLoadFailed, std::move(text) };
        }
        static EngineError modelDownloadFailed(std::string text)
        {
            return { Kind::modelDownloadFailed, std::move(text) };
        }
        static EngineError transcriptionFailed(std::string text)
        {
            return { Kind::transcriptionFailed, std::move(text) };
        }

        Kind kind() const { return kind_; }
        const std::string& text() const { return text_; }
        std::string message() const { return what(); }

    private:
        Kind kind_;
        std::string text_;
    };

    using ProgressSnapshot = tessary::ProgressSnapshot;

    struct Dependencies {
        platform::SpeechRuntime* runtime = nullptr; // required
        SpeechModelStatus* status = nullptr; // the shared status when null
        Clock* clock = nullptr; // the steady clock when null
        BuildInfo build = BuildInfo::compiled();
        // The worker executable; the one beside the program when absent.
        std::optional<std::filesystem::path> workerExecutable;
        // Where the system's English recogniser model is installed (the worker engine's embedded default).
        std::filesystem::path systemSpeechModel = platform::SpeechModelDescriptor::defaultSystemRoot();
        // The maker's service, the downloader and the resume store; the live ones when absent.
        std::optional<GateClient> gate;
        std::optional<SegmentedArtifactDownload> downloader;
        std::optional<LLMResumeDataStore> resumeStore;
    };

    static constexpr std::int64_t expectedModelBytes = 483'256'769;
    static constexpr std::size_t minimumSamples = 1'600;
    static constexpr std::size_t paddedSamples = 4'800;
    static constexpr const char* bundleFolderName = "parakeet-tdt-0.6b-v3";

    // The preparation steps as `loadStatus` names them.
    static constexpr std::string_view preparingStatus = "Preparing\u2026";
    static constexpr std::string_view downloadingStatus = "Downloading\u2026";
    static constexpr std::string_view compilingStatus = "Compiling\u2026";
    static constexpr std::string_view fallbackStatus = "Trying another source\u2026";
    static constexpr std::string_view loadingModelStatus = "Preparing speech model\u2026";

    // Creates the transcriber and registers its fallback download with the status. Loads nothing.
    static std::shared_ptr<ParakeetTranscriber> create(Dependencies dependencies);

    Async<ProgressSnapshot> progressSnapshot() override;
    Async<State> state();
    Async<double> loadProgress();
    Async<std::string> loadStatus();
    Async<std::int64_t> loadCompletedBytes();
    Async<std::int64_t> loadTotalBytes();
    Async<bool> isTranscribing();
    Async<std::uint64_t> loadGeneration();

    // Makes the model present, loaded and warm; returns only when it is ready.
    Async<void> warmUp() override;
    // As warmUp, but when the worker runs the embedded model, the served Parakeet model is fetched first and
    // replaces it; where the service offers none or cannot be had, the embedded model stays and is warmed.
    Async<void> download() override;
    // The text of a take; empty for fewer than 1,600 samples. Never loads the model: warm it first.
    Async<std::string> transcribe(std::vector<float> samples);
    // Releases both engines and supersedes a running load.
    Async<void> unload();

    // True selects the worker engine.
    static bool useGGUFPrototype(const BuildInfo& build);
    bool useGGUFPrototype() const { return useGGUFPrototype(build_); }
    bool usesWorkerEngine() const override { return useGGUFPrototype(); }
    // The model is on disk for the chosen engine.
    bool isBundleInstalled() const override;
    // The worker engine's model on disk is the embedded recogniser's descriptor, not a Parakeet model.
    bool runsEmbeddedModel() const;
    // Samples padded with silence at the end to 4,800 when shorter.
    static std::vector<float> inferenceSamples(std::vector<float> samples);

    const std::filesystem::path& bundleDir() const { return bundleDir_; }

private:
    explicit ParakeetTranscriber(Dependencies dependencies);

    Async<std::string> transcribeHere(std::vector<float> samples);
    Async<std::string> transcribeWithWorker(
        std::shared_ptr<GGUFParakeetWorker> worker, std::vector<float> samples);
    Async<std::string> transcribeWithRuntime(
        std::shared_ptr<platform::SpeechRecognitionManager> manager, std::vector<float> samples);
    Async<void> unloadHere();
    void cancelLoad();

    // Preparation (warmUp) and its progress bookkeeping.
    Async<void> warmUpHere();
    Async<void> waitForRunningLoad();
    Async<void> loadWorkerEngine(std::uint64_t generation, Clock::TimePoint start);
    Async<void> loadRuntimeEngine(std::uint64_t generation, Clock::TimePoint start);
    Async<void> runtimeAttempt(std::uint64_t generation, Clock::TimePoint start);
    [[noreturn]] void failRuntimeLoad(const std::exception_ptr& error);
    [[noreturn]] void failWorkerLoad(const std::exception_ptr& error);
    bool isSuperseded(std::uint64_t generation) const { return loadGeneration_ != generation; }
    bool runtimeBundleInstalled() const;
    Async<void> fetchWorkerModel(std::uint64_t generation);
    // The served model fetched over the embedded one; false, logged, when it cannot be had.
    Async<bool> replaceEmbeddedModel();
    // The maker's service path of the runtime engine; true when it installed the model.
    Async<bool> fetchRuntimeModel(std::uint64_t generation);
    ParakeetFetcher::Progress gateProgress();
    void applyGateProgress(std::int64_t done, std::int64_t total);
    Task<void> startDiskProgressPoll();
    void applyDiskProgress(std::int64_t bytes);
    static std::int64_t inFlightTempBytes(
        const std::filesystem::path& folder, std::filesystem::file_time_type since);
    void updateProgress(const platform::SpeechDownloadReport& report);
    void publishProgress();
    void publish(SpeechModelStatus::Phase phase) const { status_.publish(std::move(phase)); }
    void cancelDiskPoll();
    long millisecondsSince(Clock::TimePoint start) const;

    SerialExecutor executor_ { "app.wordmere.parakeet-transcriber" };
    platform::SpeechRuntime& runtime_;
    SpeechModelStatus& status_;
    Clock& clock_;
    BuildInfo build_;
    std::optional<std::filesystem::path> workerExecutable_;
    std::filesystem::path systemSpeechModel_;
    GateClient gate_;
    SegmentedArtifactDownload downloader_;
    LLMResumeDataStore resumeStore_;
    Logger log_ { "wordmere", "dictation" };

    State state_;
    double loadProgress_ = 0;
    std::string loadStatus_;
    std::int64_t loadCompletedBytes_ = 0;
    std::int64_t loadTotalBytes_ = 0;
    bool isTranscribing_ = false;
    // The served model is being fetched over the embedded one, which stays ready meanwhile.
    bool replacingModel_ = false;
    std::shared_ptr<platform::SpeechRecognitionManager> asrManager_;
    std::shared_ptr<GGUFParakeetWorker> ggufWorker_;
    std::uint64_t loadGeneration_ = 0;
    std::optional<Task<void>> diskPollTask_;
    std::filesystem::path bundleDir_;
};

} // namespace tessary
