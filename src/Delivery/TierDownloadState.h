#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace tessary {

// Where one language-model tier's download stands, as the pages show it.
struct TierDownloadState {
    struct Phase {
        enum class Kind { failed, paused, idle, downloading, verifying, unpacking, ready };

        Kind kind = Kind::idle;
        // failed and paused: the sentence shown.
        std::string message;

        static Phase failed(std::string text) { return { Kind::failed, std::move(text) }; }
        static Phase paused(std::string text) { return { Kind::paused, std::move(text) }; }
        static Phase idle() { return { Kind::idle, {} }; }
        static Phase downloading() { return { Kind::downloading, {} }; }
        static Phase verifying() { return { Kind::verifying, {} }; }
        static Phase unpacking() { return { Kind::unpacking, {} }; }
        static Phase ready() { return { Kind::ready, {} }; }
        bool operator==(const Phase&) const = default;
    };

    Phase phase;
    std::int64_t bytesDownloaded = 0;
    std::int64_t totalBytes = 0;
    // 0…1, for the progress bars.
    double progress = 0;
    // The one line under the bar.
    std::string caption;

    bool operator==(const TierDownloadState&) const = default;
};

} // namespace tessary
