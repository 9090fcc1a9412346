#pragma once

#include "Data/ListStoreFile.h"
#include "Data/StoreEnvironment.h"
#include "Data/TranscriptItem.h"
#include "Data/TranscriptPhase.h"
#include "Data/TranscriptRecord.h"
#include "Foundation/Task.h"

#include <QObject>
#include <QUuid>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

// The file transcriptions, newest first: the jobs from the moment they begin, with the running task of
// each, and the finished transcripts. Only finished transcripts are saved, to transcripts.json, 0.4 seconds
// after the last completion or deletion. Lives on the main thread.
class TranscriptStore : public QObject {
    Q_OBJECT

public:
    // An absent file is transcripts.json in the data folder. Loads it before returning.
    explicit TranscriptStore(const StoreEnvironment& environment,
        std::optional<std::filesystem::path> file = std::nullopt, QObject* parent = nullptr);

    const std::vector<TranscriptItem>& items() const { return items_; }
    // The running task of each unfinished job, by item identifier.
    const std::map<QUuid, Task<void>>& runs() const { return runs_; }

    // A new unfinished job at the front of the list, dated now; not saved.
    QUuid begin(std::string name, double durationSec, std::string language, TranscriptPhase phase);
    // Registers the job's task; a job already gone has its task cancelled at once.
    void track(const QUuid& id, Task<void> task);
    // Entering `polishing` makes the progress known and at least 0.55.
    void setPhase(const QUuid& id, TranscriptPhase phase);
    void setDuration(const QUuid& id, double seconds);
    // Clamps the fraction to 0…1 and makes the progress known.
    void updateProgress(const QUuid& id, double fraction);
    // Drops the run, finishes the item with the text and schedules a save; a duration given replaces the
    // reported one.
    void complete(const QUuid& id, std::string text, std::optional<std::string> rawText,
        std::optional<double> durationSec, std::optional<std::string> notice);
    // The job ended without a transcript: its run and its item go, nothing is saved.
    void fail(const QUuid& id);
    // Stops a running job and removes it; false, changing nothing, when no task runs under the identifier.
    bool cancelRun(const QUuid& id);
    // Stops the job if it runs, removes the item and saves, allowing an empty list to be written.
    void deleteItem(const QUuid& id);
    // Flips the exact view of an item that has a raw text; none otherwise. Not saved.
    std::optional<bool> toggleRaw(const QUuid& id);

    // Drops the pending save, stops every job, empties the list and deletes the file and its backups; true
    // when nothing survives.
    bool eraseEverything();
    void flushPendingSave();

Q_SIGNALS:
    void itemsChanged();

private:
    void load();
    void scheduleSave();
    std::vector<TranscriptRecord> snapshot() const;
    std::vector<TranscriptRecord> mergeUnread(std::vector<TranscriptRecord> stored);
    void cancelAllRuns();
    void removeItems(const QUuid& id);
    TranscriptItem* find(const QUuid& id);

    StoreEnvironment environment_;
    ListStoreFile<TranscriptRecord> file_;
    std::vector<TranscriptItem> items_;
    std::map<QUuid, Task<void>> runs_;
    bool allowEmptySave_ = false;
};

} // namespace tessary
