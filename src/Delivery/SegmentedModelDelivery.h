#pragma once

#include "Delivery/ModelDeliveryEvent.h"
#include "Delivery/ModelDeliveryHandle.h"
#include "Delivery/SegmentedArtifactDownload.h"
#include "Platform/Http/HttpRequest.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>

namespace tessary {

namespace platform {
class HttpClient;
}

// A tier download as ranged parts, three at a time in parts of 64 MiB, reported as delivery events: progress,
// then `finished` with status 200 or one `failed`. When the service's answers leave the parts stale after the
// fetch's own retry, the same delivery falls back to a single stream from byte 0. A stop of the ranged phase
// cancels the job and answers once it has ended; a stop of the fallback is passed on to it.
class SegmentedModelDelivery {
public:
    static constexpr int partsInFlight = 3;
    static constexpr std::int64_t partSize = 64LL << 20;
    static constexpr int rangedSuccessStatus = 200;

    struct Setup {
        SegmentedArtifactDownload downloader;
        platform::HttpRequest request;
        std::int64_t totalBytes = 0;
        // The part-file folder's name: the tier id, a hyphen and the identity's filename component.
        std::string scope;
        ModelDeliveryEventHandler event;
        // Where the fallback stream writes its archive.
        std::filesystem::path archiveFolder;
        platform::HttpClient* client = nullptr; // the shared client when null
        // Runs on the work job right before it hands the fallback's start to the main thread; tests stop
        // here.
        std::function<void()> fallbackStarting;
    };

    // Starts the work job at once.
    static ModelDeliveryHandle start(Setup setup);

    // The sentence a failed ranged fetch shows.
    static std::string failureCopy(const std::exception_ptr& error);

private:
    struct Shared;

    static Async<void> work(std::shared_ptr<Shared> shared);
    static Async<void> startFallback(std::shared_ptr<Shared> shared);
    static void stop(const std::shared_ptr<Shared>& shared, const ModelDeliveryHandle::Outcome& outcome);
    static Async<void> answerAfterWork(std::shared_ptr<Shared> shared, ModelDeliveryHandle::Outcome outcome);
};

} // namespace tessary
