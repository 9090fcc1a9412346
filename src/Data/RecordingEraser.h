#pragma once

#include "Data/DictationRecord.h"
#include "Data/RecordingLayout.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace tessary {

// Erases the recording files of one dictation, or all of them. Runs on the recording store's queue and
// creates no folder.
//
// A dictation with a storage id owns exactly <id>.wav, <id>.json and the ledger records carrying that id.
// A history row without one (a row from before storage ids) owns only what was written without a usable id:
// files named by a bare stamp and ledger records whose storageID is absent, unusable or a bare stamp, near
// the row's date. Files and records of dictations that have an id are never touched on such a row's behalf,
// however close in time they are.
class RecordingEraser {
public:
    using Time = std::chrono::system_clock::time_point;

    // Files within this distance of a row's date belong to it.
    static constexpr std::chrono::seconds nearness { 5 };

    // The result of sweeping one folder for a row without a storage id.
    struct Sweep {
        int matched = 0;
        int removed = 0;
        bool listingFailed = false;
    };

    explicit RecordingEraser(RecordingLayout layout)
        : layout_(std::move(layout))
    {
    }

    // Removes the dictation's WAV, meta file and ledger records: by the storage id when given (it must be
    // usable), otherwise by the date. True when none of them is left.
    bool eraseArtifacts(const std::optional<std::string>& storageID, Time timestamp) const;
    // Removes the recordings folder; true when no audio, meta file or ledger is left.
    bool eraseEverything() const;

    // Removes the stamp-named files of the folder with the lower-case extension whose stamp or modification
    // time lies within five seconds of the time.
    static Sweep removeLegacyArtifacts(
        Time near, const std::filesystem::path& folder, const std::string& extension);

private:
    bool eraseFiles(const std::optional<std::string>& storageID, Time timestamp) const;
    bool eraseLedgerRecords(const std::optional<std::string>& storageID, Time timestamp) const;

    RecordingLayout layout_;
};

} // namespace tessary
