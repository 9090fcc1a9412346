#pragma once

#include "Delivery/LLMResumeDataStore.h"
#include "Delivery/SegmentedArtifactDownload.h"
#include "Foundation/Async.h"
#include "Foundation/Clock.h"
#include "Maker/GateClient.h"
#include "Maker/RemoteAsset.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace tessary {

// Brings the speech model's archive from the maker's service and installs it into a target folder: a
// resumable segmented download in up to three attempts, a SHA-256 check against the manifest, a check that
// the archive holds only bounded regular files and folders inside the unpacking folder, tar into a staging
// folder beside the target, and the target replaced last. Holds no state.
class ParakeetFetcher {
public:
    class FetchError : public std::runtime_error {
    public:
        enum class Kind { badStatus, tarFailed, checksumMismatch, emptyArchive, unsafeArchive };

        FetchError(Kind kind, int code = 0);
        Kind kind() const { return kind_; }
        int code() const { return code_; }

    private:
        Kind kind_;
        int code_;
    };

    // What a fetch talks to.
    struct Services {
        const GateClient& gate;
        const SegmentedArtifactDownload& downloader;
        Clock& clock;
    };
    using Progress = SegmentedArtifactDownload::Progress;

    static constexpr int attempts = 3;
    static constexpr std::int64_t partSize = 67'108'864;
    static constexpr int parallelRequests = 3;

    static Async<void> fetch(RemoteAsset asset, std::string tier, std::filesystem::path into,
        LLMResumeDataStore resumeStore, Progress progress, Services services);

    static bool isRetryable(const std::exception_ptr& error);

private:
    static Async<SegmentedArtifactDownload::FetchedArchive> download(const HttpGet::Request& request,
        const RemoteAsset& asset, const std::string& scope, const Progress& progress,
        const Services& services);
    static Async<void> unpack(std::filesystem::path archive, std::filesystem::path target);
    static void runTar(const std::filesystem::path& archive, const std::filesystem::path& into);
    static void install(const std::filesystem::path& staging, const std::filesystem::path& target);
};

} // namespace tessary
