#pragma once

#include "Data/RecordingLayout.h"
#include "Data/RecordingRetention.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace tessary {

// Applies the retention window to the recordings folder: removes WAV and meta files modified before the
// cut-off, ledger records dictated before it, and files whose partner of the pair is missing. Lives on the
// recording store's queue; its state is in memory for the life of the process.
class RecordingPruner {
public:
    using Time = std::chrono::system_clock::time_point;

    explicit RecordingPruner(RecordingLayout layout)
        : layout_(std::move(layout))
    {
    }

    // After each take: both folders by age, the ledger at most once a day, then the half pairs except the
    // pair just written.
    void afterTake(
        const RecordingRetention& retention, Time now, const std::optional<std::string>& protectedBase);
    // The settings pass: with forever nothing; otherwise both folders, the ledger (forced) and the half
    // pairs.
    void applyNow(const RecordingRetention& retention, Time now);
    // The launch pass: the first call redacts the diagnostics written before records were redacted, then
    // does what applyNow does; later calls do nothing.
    void pruneOnceThisLaunch(const RecordingRetention& retention, Time now);

    // Removes the files of the folder with the lower-case extension modified before the cut-off.
    static void prune(const std::filesystem::path& folder, const std::string& extension, Time cutoff);
    void pruneLedger(const RecordingRetention& retention, Time now, bool force);
    void reconcilePairs(const std::optional<std::string>& protectedBase) const;

private:
    void pruneFolders(const RecordingRetention& retention, Time now) const;
    // False when the ledger could not be read or rewritten, so the next prune tries again.
    bool pruneLedgerBefore(Time cutoff) const;

    RecordingLayout layout_;
    std::optional<Time> lastLedgerPrune_;
    bool didPruneThisLaunch_ = false;
};

} // namespace tessary
