#pragma once

#include "Data/DebouncedSaver.h"
#include "Data/PersistenceLog.h"
#include "Data/StoreEnvironment.h"

#include <algorithm>
#include <filesystem>
#include <functional>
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
template <typename Record> class ListStoreFile {
public:
    using Records = std::vector<Record>;
    // Takes the records read from the file; merges them into the store's list and returns the store's
    // records.
    using Merge = std::function<Records(Records stored)>;

    ListStoreFile(const StoreEnvironment& environment, std::string storeName, std::filesystem::path file)
        : environment_(environment)
        , storeName_(std::move(storeName))
        , file_(std::move(file))
        , saver_(environment.clock, DebouncedSaver::storeDelay)
    {
    }

    const std::filesystem::path& path() const { return file_; }
    std::optional<Records> load() { return environment_.files.template load<Records>(file_); }

    // The save of `records` runs 0.4 seconds after the last call; `allowEmpty` lets it write an empty list
    // over a populated file.
    void scheduleSave(Records records, bool allowEmpty, Merge mergeUnread)
    {
        saver_.schedule(
            [this, records = std::move(records), allowEmpty, mergeUnread = std::move(mergeUnread)]() mutable {
                save(std::move(records), allowEmpty, mergeUnread);
            });
    }

    void flush() { saver_.flush(); }
    void cancel() { saver_.cancel(); }
    bool isSavePending() const { return saver_.isPending(); }

private:
    void save(Records records, bool allowEmpty, const Merge& mergeUnread)
    {
        if (environment_.files.isAwaitingKey(file_)) {
            if (auto stored = load()) {
                records = mergeUnread(std::move(*stored));
            }
        }
        if (records.empty() && !allowEmpty && environment_.files.fileHasEntries(file_)) {
            persistenceLog().notice("wordmere {}: refused empty overwrite of populated {}", storeName_,
                file_.filename().string());
            return;
        }
        auto written = environment_.files.writeAtomically(records, file_);
        if (!written) {
            environment_.saveFailures.report(*written.error);
        }
    }

    StoreEnvironment environment_;
    std::string storeName_;
    std::filesystem::path file_;
    DebouncedSaver saver_;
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

} // namespace tessary
