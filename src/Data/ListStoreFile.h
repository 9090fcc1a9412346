#pragma once

#include "Data/DebouncedSaver.h"
#include "Data/EncodedRecordList.h"
#include "Data/ListFileWriter.h"
#include "Data/PersistenceLog.h"
#include "Data/StoreEnvironment.h"
#include "Data/StoreWriteQueue.h"
#include "Data/WriteHold.h"

#include <QUuid>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessary {

// The file of one list store and its debounced save, with the rule every list store follows: an empty list
// never replaces a file that still holds entries unless the user has just deleted one, and a failed write
// shows the once-per-run notice.
//
// A file the store could not read at its load for want of the data key is never written over (the file
// store refuses). So that nothing is lost once the key is back, the save first reads such a file again and,
// when it reads, hands its records to the store to merge with what the store gathered meanwhile; the merged
// records are what is written.
//
// Every rule is judged on the main thread when the save falls due, with the records shared as the store
// handed them; the encoding, sealing and atomic write run on the store's own write queue, which keeps each
// record's encoded text so that a save after one change encodes only that record. The writer reads and
// writes the file: whole by default.
//
// While the file store's write hold is on, a save that falls due is kept instead of written; lifting the
// hold writes the latest one kept.
template <typename Record, typename Writer = ListFileWriter<Record>> class ListStoreFile {
public:
    using Records = std::vector<Record>;
    // The records as a save hands them to the writer.
    using Shared = typename Writer::Shared;
    // Takes the records read from the file; merges them into the store's list and returns the store's
    // records.
    using Merge = std::function<Shared(Records stored)>;

    ListStoreFile(const StoreEnvironment& environment, std::string storeName, std::filesystem::path file)
        : environment_(environment)
        , storeName_(std::move(storeName))
        , file_(std::move(file))
        , saver_(environment.clock, DebouncedSaver::storeDelay)
        , writer_(std::make_shared<Writer>(environment.files, environment.saveFailures, file_))
        , holdSubscription_(environment.files.writeHold().subscribe([this] { saveKept(); }))
        , writes_(environment.pendingWrites)
    {
    }

    const std::filesystem::path& path() const { return file_; }
    std::optional<Records> load() { return writer_->load(); }

    // The save of `records` runs 0.4 seconds after the last call; `allowEmpty` lets it write an empty list
    // over a populated file.
    void scheduleSave(Shared records, bool allowEmpty, Merge mergeUnread)
    {
        saver_.schedule(
            [this, records = std::move(records), allowEmpty, mergeUnread = std::move(mergeUnread)]() mutable {
                save(std::move(records), allowEmpty, mergeUnread);
            });
    }

    // Runs a pending save now; returns once it and every earlier save are on disk.
    void flush()
    {
        saver_.flush();
        writes_.waitUntilIdle();
    }
    // Drops the pending save and one kept by the hold; returns once the save being written has landed, so
    // nothing lands after.
    void cancel()
    {
        saver_.cancel();
        kept_.reset();
        writes_.waitUntilIdle();
    }
    bool isSavePending() const { return saver_.isPending(); }

private:
    struct KeptSave {
        Shared records;
        bool allowEmpty = false;
        Merge mergeUnread;
    };

    void saveKept()
    {
        if (auto kept = std::exchange(kept_, std::nullopt)) {
            save(std::move(kept->records), kept->allowEmpty, kept->mergeUnread);
        }
    }

    void save(Shared records, bool allowEmpty, const Merge& mergeUnread)
    {
        if (environment_.files.writeHold().isHeld()) {
            // A deletion that let the kept save write an empty list is part of this later list too.
            bool allowed = allowEmpty || (kept_ && kept_->allowEmpty);
            kept_ = KeptSave { std::move(records), allowed, mergeUnread };
            return;
        }
        if (environment_.files.isAwaitingKey(file_)) {
            if (auto stored = load()) {
                records = mergeUnread(std::move(*stored));
            }
        }
        if (records.empty() && !allowEmpty && fileHasEntriesOnceWritten()) {
            persistenceLog().notice("wordmere {}: refused empty overwrite of populated {}", storeName_,
                file_.filename().string());
            return;
        }
        writes_.submit([writer = writer_, records = std::move(records)]() mutable {
            writer->write(std::move(records));
        });
    }

    // Judged on the file as the earlier saves leave it.
    bool fileHasEntriesOnceWritten()
    {
        writes_.waitUntilIdle();
        return writer_->hasEntries();
    }

    StoreEnvironment environment_;
    std::string storeName_;
    std::filesystem::path file_;
    DebouncedSaver saver_;
    std::shared_ptr<Writer> writer_;
    std::optional<KeptSave> kept_;
    WriteHold::Subscription holdSubscription_;
    // Last, so that its destructor waits for the writes in flight while everything else still stands.
    StoreWriteQueue writes_;
};

// `first` followed by the rows of `then` whose `id` none of `first` has.
template <typename Row> std::vector<Row> joinedByID(std::vector<Row> first, const std::vector<Row>& then)
{
    for (const auto& row : then) {
        bool known = std::any_of(
            first.begin(), first.end(), [&](const Row& candidate) { return candidate.id == row.id; });
        if (!known) {
            first.push_back(row);
        }
    }
    return first;
}

// The rows of a list store with their file: every change is published through `changed` and saved 0.4
// seconds after the last one; rows read late (once the key was back) come first, the rows added meanwhile
// follow them.
template <typename Row> class StoredRows {
public:
    StoredRows(const StoreEnvironment& environment, std::string storeName, std::filesystem::path file,
        std::function<void()> changed)
        : file_(environment, std::move(storeName), std::move(file))
        , changed_(std::move(changed))
    {
    }

    // Publishes the rows the file holds, when it reads.
    void load()
    {
        if (auto stored = file_.load()) {
            publish(std::move(*stored));
        }
    }

    const std::vector<Row>& rows() const { return rows_; }

    // Publishes the rows and schedules their save.
    void set(std::vector<Row> rows)
    {
        publish(std::move(rows));
        auto allowEmpty = std::exchange(allowEmptySave_, false);
        file_.scheduleSave(sharedEach(rows_), allowEmpty, [this](std::vector<Row> stored) {
            publish(joinedByID(std::move(stored), rows_));
            return sharedEach(rows_);
        });
    }

    // Removes every row with the identifier, allowing an empty list to be written; saves even when no row
    // matched.
    void remove(const QUuid& id)
    {
        allowEmptySave_ = true;
        auto rows = rows_;
        std::erase_if(rows, [&](const Row& row) { return row.id == id; });
        set(std::move(rows));
    }

    void flush() { file_.flush(); }

private:
    void publish(std::vector<Row> rows)
    {
        rows_ = std::move(rows);
        changed_();
    }

    ListStoreFile<Row> file_;
    std::function<void()> changed_;
    std::vector<Row> rows_;
    bool allowEmptySave_ = false;
};

} // namespace tessary
