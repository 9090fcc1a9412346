#pragma once

#include "Delivery/HttpGet.h"
#include "Foundation/Async.h"
#include "Foundation/Clock.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessary {

namespace platform {
class HttpClient;
}
class ProgressTracker;

// Downloads one large file of known size as ranged parts, several at a time, into a folder of part files
// named by a scope that survives failed attempts and restarts, then joins the parts into one archive with
// its SHA-256. A server copy that changed under the parts is detected; the parts are wiped and the download
// starts again once. One fetch per scope runs at a time in the process.
class SegmentedArtifactDownload {
public:
    class SegmentError : public std::runtime_error {
    public:
        enum class Kind { badStatus, shortRead, insufficientDisk, rangeNotHonored, staleParts };

        static SegmentError badStatus(long status);
        static SegmentError shortRead(int part, std::int64_t got, std::int64_t want);
        static SegmentError insufficientDisk(std::int64_t needBytes);
        static SegmentError rangeNotHonored();
        static SegmentError staleParts();

        Kind kind() const { return kind_; }
        long status() const { return status_; }

    private:
        SegmentError(Kind kind, std::string message, long status = 0);

        Kind kind_;
        long status_;
    };

    // An answer worth asking again, after `delay` seconds when the server said so.
    struct RetryableResponse {
        long status = 0;
        std::optional<double> delay;
    };

    struct Part {
        int index = 0;
        std::int64_t start = 0;
        std::int64_t length = 0;
    };

    // meta.json of a scope folder: ties its parts to one size, part size and server copy.
    struct Meta {
        std::int64_t totalBytes = 0;
        std::optional<std::string> etag;
        std::optional<std::int64_t> partSize;

        std::string encoded() const;
        static std::optional<Meta> decode(const std::string& text);
        bool operator==(const Meta&) const = default;
    };

    struct FetchedArchive {
        std::filesystem::path url; // the joined file; the caller moves or deletes it
        std::string sha256Hex;
    };
    // (completed bytes, total bytes), from any thread, at most every 0.1 s between the first and the last.
    using Progress = std::function<void(std::int64_t, std::int64_t)>;

    // What the downloader reaches outside itself; tests replace any of it.
    struct Environment {
        platform::HttpClient* http = nullptr; // the process's client when null
        Clock* clock = nullptr; // the steady clock when null
        // Seconds of jitter added to a back-off, in [0, 0.5].
        std::function<double()> jitter;
        // Bytes free for the user on the volume of a folder; nullopt when that cannot be read.
        std::function<std::optional<std::int64_t>(const std::filesystem::path&)> availableSpace;
    };

    // Names of joined archives and other files of the downloader in the temporary folder begin with this.
    static constexpr const char* temporaryPrefix = "wm-";
    // Disk space that must stay free beyond the parts and the joined archive.
    static constexpr std::int64_t diskReserve = 256LL * 1024 * 1024;
    static constexpr int maximumAttempts = 5;

    SegmentedArtifactDownload(std::filesystem::path partsRoot, std::filesystem::path temporaryFolder);
    SegmentedArtifactDownload(
        std::filesystem::path partsRoot, std::filesystem::path temporaryFolder, Environment environment);
    // Parts under <data home>/Tessary/Segments/ (a review build: <review root>/download-parts/); archives
    // joined under <data home>/Tessary/tmp/, on the same volume as the parts.
    static SegmentedArtifactDownload live();

    const std::filesystem::path& partsRoot() const { return partsRoot_; }
    const std::filesystem::path& temporaryFolder() const { return temporaryFolder_; }

    // Bytes held by the part files of every scope of the tier ("<tier>-…").
    std::int64_t partialBytes(const std::string& tier) const;
    // Deletes every scope folder of the tier except the one named `keeping`, without waiting for a running
    // fetch; errors ignored.
    void discardPartials(const std::string& tier, const std::string& keeping) const;
    // Deletes every scope folder of the tier, each one while holding its scope, so after a running fetch of
    // it has ended; errors ignored.
    Async<void> discardPartialsAfterDraining(std::string tier) const;

    Async<FetchedArchive> fetch(HttpGet::Request request, std::int64_t totalBytes, std::string scope,
        int concurrency, std::int64_t partSize, Progress progress) const;

    static std::vector<Part> plan(std::int64_t totalBytes, std::int64_t partSize);
    static std::int64_t existingSize(const std::filesystem::path& file);
    static std::string partFileName(int index);
    // Seconds to wait from a Retry-After value: a number of seconds or an HTTP date, clamped to [0, 60].
    static std::optional<double> retryDelay(
        const std::optional<std::string>& header, std::chrono::system_clock::time_point now);
    // Statuses worth asking again.
    static bool isRetryableStatus(long status);

private:
    using RecordETag = std::function<void(const std::string&)>;

    Async<FetchedArchive> fetchOnce(const HttpGet::Request& request, std::int64_t totalBytes,
        const std::string& scope, int concurrency, std::int64_t partSize, const Progress& progress) const;
    Async<void> downloadParts(const HttpGet::Request& request, std::vector<Part> pending,
        const std::filesystem::path& folder, int concurrency, std::shared_ptr<ProgressTracker> tracker,
        RecordETag recordETag) const;
    Async<void> downloadPartWithRetry(Part part, HttpGet::Request request, std::filesystem::path folder,
        std::shared_ptr<ProgressTracker> tracker, RecordETag recordETag) const;
    Async<void> downloadPart(const Part& part, const HttpGet::Request& request,
        const std::filesystem::path& folder, const std::shared_ptr<ProgressTracker>& tracker,
        const RecordETag& recordETag) const;
    Async<std::string> concatenate(const std::vector<Part>& parts, const std::filesystem::path& folder,
        const std::filesystem::path& destination) const;
    void sweepEarlierRuns() const;

    platform::HttpClient& http() const;
    Clock& clock() const;

    std::filesystem::path partsRoot_;
    std::filesystem::path temporaryFolder_;
    Environment environment_;
};

} // namespace tessary
