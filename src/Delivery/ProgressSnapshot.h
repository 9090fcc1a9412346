#pragma once

#include <cstdint>

namespace tessary {

// How far the speech model's preparation has come, as the recognizer reports it to the download front.
struct ProgressSnapshot {
    enum class Stage { preparing = 0, downloading = 1, compiling = 2, other = 3 };

    std::int64_t completedBytes = 0;
    std::int64_t totalBytes = 0;
    Stage stage = Stage::other;
    bool isFallback = false; // the recognizer is trying its second source
    double fraction = 0;

    bool operator==(const ProgressSnapshot&) const = default;
};

} // namespace tessary
