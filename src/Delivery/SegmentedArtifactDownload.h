#pragma once

#include "Delivery/HttpGet.h"
#include "Foundation/Async.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace tessary {

// Downloads one large file as ranged parts, several at a time, into a folder of parts named by a scope that
// survives failed attempts and restarts, then joins the parts into a temporary file with its SHA-256.
class SegmentedArtifactDownload {
public:
    class SegmentError : public std::runtime_error {
    public:
        enum class Kind { badStatus, shortRead, insufficientDisk, rangeNotHonored, staleParts };

        static SegmentError badStatus(long status);
        static SegmentError shortRead(int part, std::int64_t got, std::int64_t want);
        static SegmentError insufficientDisk(std::int64_t needBytes);
        static SegmentError rangeNotHonored();

        Kind kind() const { return kind_; }
        long status() const { return status_; }

    private:
        SegmentError(Kind kind, std::string message, long status = 0);

        Kind kind_;
        long status_;
    };

    struct FetchedArchive {
        std::filesystem::path url; // the joined file; the caller deletes it
        std::string sha256Hex;
    };
    // (completed bytes, total bytes), from any thread, at most every 0.1 s.
    using Progress = std::function<void(std::int64_t, std::int64_t)>;

    // Names of the joined files in the temporary folder begin with this.
    static constexpr const char* temporaryPrefix = "download-";

    SegmentedArtifactDownload(std::filesystem::path partsRoot, std::filesystem::path temporaryFolder);
    // Parts under <data home>/Tessary/Downloads/, joined files under <cache home>/tessary/downloads/.
    static SegmentedArtifactDownload live();

    const std::filesystem::path& partsRoot() const { return partsRoot_; }
    const std::filesystem::path& temporaryFolder() const { return temporaryFolder_; }

    // Deletes every parts folder of the tier ("<tier>-…") except the one named `keeping`; errors ignored.
    void discardPartials(const std::string& tier, const std::string& keeping) const;

    Async<FetchedArchive> fetch(HttpGet::Request request, std::int64_t totalBytes, std::string scope,
        int concurrency, std::int64_t partSize, Progress progress) const;

private:
    std::filesystem::path partsRoot_;
    std::filesystem::path temporaryFolder_;
};

} // namespace tessary
