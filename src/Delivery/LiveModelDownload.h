#pragma once

#include "Delivery/ModelDeliveryEvent.h"
#include "Delivery/ModelDeliveryHandle.h"
#include "Foundation/Async.h"
#include "Foundation/Clock.h"
#include "Foundation/Task.h"
#include "Platform/Http/HttpClient.h"
#include "Platform/Http/HttpRequest.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tessary {

// One streamed download of a tier archive into "wm-llm-<UUID>.part" in the archive folder, renamed
// "wm-llm-<UUID>.tar.gz" once complete and handed over with `finished`. A stop cancels the transfer and
// answers resume data: a JSON blob of the URL, the partial file, its byte count and the answer's ETag or
// Last-Modified. Started from such a blob it asks for the rest with Range and If-Range; an answer of 200
// rewrites the file from byte 0. Every event is its own post to the main thread. Progress is reported for
// the first piece of the body at once, then at most every `progressInterval` and once more for the whole
// body; each report is one post that carries the latest count when it runs. The transfer job keeps the
// object alive, the handle holds it weakly.
class LiveModelDownload : public std::enable_shared_from_this<LiveModelDownload> {
public:
    static constexpr const char* cannotContinueMessage
        = "The paused download can't be continued \u2014 press Retry to start over";
    // The body arrives in pieces of 16 KiB; a report per piece would wake the main thread thousands of
    // times a second on a fast line.
    static constexpr std::chrono::milliseconds progressInterval { 100 };

    struct Setup {
        platform::HttpClient* client = nullptr; // the shared client when null
        platform::HttpRequest request;
        std::optional<std::string> resumeData;
        ModelDeliveryEventHandler event;
        std::filesystem::path archiveFolder;
        Clock* clock = nullptr; // the steady clock when null; paces the progress reports
    };

    // Creates the download and starts it; called once per download.
    static ModelDeliveryHandle start(Setup setup);

private:
    struct Transfer;

    explicit LiveModelDownload(Setup setup);

    Async<void> run();
    Async<void> transfer(Transfer& state);
    void suspend(const ModelDeliveryHandle::Outcome& outcome);

    void post(ModelDeliveryEvent event);
    // `whole`: the body is complete, reported whatever the pace.
    void postProgress(std::int64_t written, std::int64_t expected, bool whole);
    // Reports the latest progress on the main thread, unless a stop came first.
    void deliverProgress();
    // Decides the terminal event; false when one was decided already. Answers a stop that waits.
    bool decideTerminal(std::optional<std::string> resumeData);
    void finish(const Transfer& state);
    void fail(const std::string& message, std::optional<std::string> resumeData);
    // Fails a transfer that had begun; its partial file goes unless the failure leaves resume data.
    void failTransfer(Transfer& state, const std::string& message);

    platform::HttpClient& client_;
    platform::HttpRequest request_;
    std::optional<std::string> resumeData_;
    ModelDeliveryEventHandler event_;
    std::filesystem::path archiveFolder_;
    Clock& clock_;

    std::mutex lock_;
    Task<void> task_;
    bool deliveredTerminalEvent_ = false;
    bool suspensionRequested_ = false;
    ModelDeliveryHandle::Outcome pendingOutcome_;
    bool progressPosted_ = false;
    std::optional<Clock::TimePoint> lastProgressPost_;
    std::int64_t reportedWritten_ = -1;
    ModelDeliveryEvent::Progress latestProgress_;
};

} // namespace tessary
