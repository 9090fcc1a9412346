#pragma once

#include <string>

namespace tessary::platform {

// One progress report of the speech runtime's own model download.
struct SpeechDownloadReport {
    enum class Phase { downloading, compiling, listing };

    double fraction = 0;
    Phase phase = Phase::listing;
    int completedFiles = 0; // downloading
    int totalFiles = 0; // downloading
    std::string modelName; // compiling

    bool operator==(const SpeechDownloadReport&) const = default;
};

} // namespace tessary::platform
