#pragma once

#include "Data/DictationEntry.h"
#include "Data/DictationRecord.h"
#include "Data/RecordingEraser.h"
#include "Data/RecordingLayout.h"
#include "Data/RecordingLedger.h"
#include "Data/RecordingPruner.h"
#include "Data/RecordingRetention.h"
#include "Data/WriteHold.h"
#include "Foundation/Async.h"
#include "Foundation/Clock.h"
#include "Foundation/SerialExecutor.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

// Keeps the plain recording files of every dictation under <data folder>/recordings/: the take's audio as a
// 16 kHz mono 16-bit WAV (when the user keeps recordings), its redacted record as a pretty-printed meta file
// beside it, and one redacted line per dictation in the ledger activity.jsonl; then applies the retention
// window. Every file is touched only on the store's serial queue, in the order the work was queued, so a
// write, a prune and an erase never overlap. Its operations are called on the main thread.
class RecordingStore {
public:
    using Time = std::chrono::system_clock::time_point;
    // Shows the shared save-failure toast; called on the main thread.
    using SaveFailureReport = std::function<void()>;

    static constexpr const char* queueLabel = "app.wordmere.recording-store";

    // The data folder defaults to the application's; times come from the clock, which must outlive the
    // store. Destroying the store waits for the work it queued.
    explicit RecordingStore(Clock& clock, std::filesystem::path dataFolder = defaultDataFolder(),
        SaveFailureReport reportSaveFailure = {});
    ~RecordingStore();
    RecordingStore(const RecordingStore&) = delete;
    RecordingStore& operator=(const RecordingStore&) = delete;

    static std::filesystem::path defaultDataFolder();
    // Creates the folder with its parents when missing (a failure is ignored) and returns it.
    static std::filesystem::path ensure(const std::filesystem::path& folder);
    // The stamp of the time, "-" and a new lower-case UUID.
    static std::string makeStorageID(Time at);

    // recordings/ and recordings/audio/, each created when missing.
    std::filesystem::path recordingsDirectory() const;
    std::filesystem::path audioDirectory() const;

    // Takes' files wait in memory while the hold is on and are queued when it is lifted. The hold must
    // outlive the store.
    void followWriteHold(WriteHold& hold);

    // Logs the take and queues its files: the WAV and meta file when saveAudio, the ledger line always, then
    // the retention passes. Returns at once.
    void record(const DictationRecord& record, std::vector<float> samples, bool saveAudio,
        const RecordingRetention& retention);

    // The once-per-launch pass: redacts old diagnostics and applies the window; later calls do nothing.
    void pruneOnceThisLaunch(const RecordingRetention& retention);
    // Applies a newly chosen window at once (forced ledger prune); nothing for forever.
    void applyRetentionNow(const RecordingRetention& retention);

    // Erases the history row's WAV, meta file and ledger records; true when none is left. A row without a
    // storage id erases only files and records written without one, near its date; a selection polish row
    // without one has no recording and erases nothing.
    Async<bool> eraseArtifacts(DictationEntry row);
    // Removes the whole recordings folder; true when nothing of it is left.
    Async<bool> eraseEverything();

    // Completes once everything queued before it has run; the application waits for it on quit.
    Async<void> prepareForTermination();

private:
    struct KeptTake {
        DictationRecord record;
        std::vector<float> samples;
        bool saveAudio = false;
        RecordingRetention retention;
    };

    void queueTake(KeptTake take);
    void queueKeptTakes();

    // Queues plain work on the store's queue.
    template <typename Work> void queue(Work work);

    // The body of record, on the queue.
    void persist(const DictationRecord& record, const std::vector<float>& samples, bool saveAudio,
        const RecordingRetention& retention);
    // Writes the take's WAV and meta file; the base when both are on disk, none (and no WAV left) otherwise.
    std::optional<std::string> writePair(
        DictationRecord& record, const std::string& base, const std::vector<float>& samples) const;
    void reportLedgerFailure() const;

    Clock& clock_;
    RecordingLayout layout_;
    RecordingLedger ledger_;
    RecordingEraser eraser_;
    SaveFailureReport reportSaveFailure_;
    WriteHold* hold_ = nullptr;
    std::vector<KeptTake> keptTakes_;
    WriteHold::Subscription holdSubscription_;
    // Touched only on the queue.
    RecordingPruner pruner_;
    SerialExecutor queue_ { queueLabel };
};

} // namespace tessary
