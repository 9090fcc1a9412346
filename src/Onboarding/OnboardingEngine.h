#pragma once

#include "Foundation/Async.h"
#include "Maker/RemoteManifest.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

// The seam between the first-run flow and the services: one closure per operation the flow needs. The
// live value is built from the running services; a test builds one from plain closures. Every callback
// handed to a slot is called on the main thread, and asynchronous slots are awaited from main-thread tasks.
struct OnboardingEngine {
    // Progress of the speech-model download, in decimal megabytes despite the names.
    struct DownloadProgress {
        double receivedBytes = 0;
        double totalBytes = 0;
        // A short status of the download, shown only while less than 1 MB has arrived.
        std::optional<std::string> status;

        bool operator==(const DownloadProgress&) const = default;
    };

    // How a speech-model download ended: success, or failure with a message that may be empty.
    struct DownloadResult {
        bool succeeded = false;
        std::string message;

        static DownloadResult success() { return { true, {} }; }
        static DownloadResult failure(std::string message) { return { false, std::move(message) }; }
        bool operator==(const DownloadResult&) const = default;
    };

    // Progress of one language-model tier download.
    struct TierProgress {
        // Equal only with the same kind and message.
        struct Phase {
            // unavailable: the service has no copy to give (no address, or unreachable after its retries).
            enum class Kind { failed, paused, waiting, downloading, finishing, ready, unavailable };

            Kind kind = Kind::waiting;
            std::string message; // failed, paused and unavailable only

            static Phase failed(std::string message) { return { Kind::failed, std::move(message) }; }
            static Phase unavailable(std::string message)
            {
                return { Kind::unavailable, std::move(message) };
            }
            static Phase paused(std::string message) { return { Kind::paused, std::move(message) }; }
            static Phase waiting() { return { Kind::waiting, {} }; }
            static Phase downloading() { return { Kind::downloading, {} }; }
            static Phase finishing() { return { Kind::finishing, {} }; }
            static Phase ready() { return { Kind::ready, {} }; }
            bool operator==(const Phase&) const = default;
        };

        Phase phase;
        double fraction = 0; // 0…1
        std::string caption; // the line under the tier's progress bar

        bool operator==(const TierProgress&) const = default;
    };

    // Which model reported warm.
    enum class WarmModel { speech, polish };

    // One result of a test take: at most one transcribed, then exactly one polished or failed.
    struct TryOutcome {
        enum class Kind { transcribed, polished, failed };

        Kind kind = Kind::failed;
        std::string text; // the raw transcript, the final text or the user-facing message

        static TryOutcome transcribed(std::string text) { return { Kind::transcribed, std::move(text) }; }
        static TryOutcome polished(std::string text) { return { Kind::polished, std::move(text) }; }
        static TryOutcome failed(std::string message) { return { Kind::failed, std::move(message) }; }
        bool operator==(const TryOutcome&) const = default;
    };

    using ProgressCallback = std::function<void(DownloadProgress)>;
    using CompletionCallback = std::function<void(DownloadResult)>;
    using TierCallback = std::function<void(const std::string& tier, TierProgress progress)>;
    using WarmCallback = std::function<void(WarmModel)>;
    using OutcomeCallback = std::function<void(TryOutcome)>;

    // Starts or resumes the speech download: progress any number of times, the completion at most once
    // (success at once when the model is installed); a stopped download may end without a completion.
    std::function<void(ProgressCallback, CompletionCallback)> startParakeetDownload;
    // Deletes any partial speech download.
    std::function<void()> discardParakeetDownload;
    // Stops the speech download, keeping its partial data.
    std::function<void()> cancelParakeetDownload;
    // The maker's manifest, or none on any failure; never throws.
    std::function<Async<std::optional<RemoteManifest>>()> fetchManifest = [] { return noManifest(); };
    // Starts or resumes the listed tiers; each ends in ready or failed, an installed one ready at once.
    std::function<void(std::vector<std::string>, TierCallback)> startTierDownloads;
    // Bytes of an unfinished download kept for a tier or the speech model's key; 0 when none.
    std::function<std::int64_t(const std::string&)> partialDownloadBytes;
    // Stops one tier's download, keeping its partial data.
    std::function<void(const std::string&)> cancelSingleTierDownload;
    // Stops one tier's download and deletes its partial data.
    std::function<void(const std::string&)> discardSingleTierDownload;
    // Makes the tier the active polish model and turns polishing on; whether that worked.
    std::function<bool(const std::string&)> finishModelSetup;
    // Loads and warms both models; whether they are usable.
    std::function<Async<bool>()> warmUpModels = [] { return warmedAtOnce(); };
    // Loads and warms the speech model alone, for a setup that goes on without polishing.
    std::function<Async<bool>()> warmUpSpeech = [] { return warmedAtOnce(); };
    // As warmUpModels, also naming each model as soon as it is warm. Preferred when present.
    std::optional<std::function<Async<bool>(WarmCallback)>> warmUpModelsReportingReady;
    // Applies the pill setting the flow ends with.
    std::function<void(bool)> applyPillChoice;
    // Shows or withdraws the pill as a preview while the setup window is up.
    std::function<void(bool)> previewPill;
    // Starts recording one test take.
    std::function<void()> startTryRecording;
    // Stops the take and processes it, delivering its outcomes; inserts nothing anywhere.
    std::function<void(OutcomeCallback)> stopTryRecording;

    // Every slot without a default is set.
    bool hasRequiredSlots() const;

private:
    static Async<std::optional<RemoteManifest>> noManifest();
    static Async<bool> warmedAtOnce();
};

} // namespace tessary
