#pragma once

#include "Data/ChunkedRecordList.h"
#include "Data/EncodedRecordList.h"
#include "Data/HistoryJournal.h"
#include "Data/JSONDate.h"
#include "Data/JSONFileStore.h"
#include "Data/JSONFileStoreError.h"
#include "Data/PersistenceLog.h"
#include "Data/SaveFailureNotice.h"

#include <QUuid>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace tessary {

// Reads and writes the file of a long list store as a sealed snapshot and a journal of the changes made
// since (see HistoryJournal), so that saving one change costs that change. Each change is one splice: at a
// position, so many records removed and these records put in their place; it is found by comparing the
// list with the one last saved from both ends, chunk by chunk where they share chunks.
//
// A save writes the snapshot whole, and removes the journal, when it is the first save after a load (which
// folds the journal read into the snapshot), when the list is empty or records leave it (so that deleted
// text does not stay on disk), when the journal has grown past a quarter of the snapshot, when the snapshot
// is not the one the journal is bound to (written by another run or moved aside), or when the file is not
// sealed. Loads run on the main thread and saves on the store's write queue; a lock keeps them apart.
template <typename Record> class JournaledListWriter {
public:
    using Records = std::vector<Record>;
    using Shared = ChunkedRecordList<Record>;

    // A journal is folded in at the next save when it grows past this share of the snapshot, or past this
    // many bytes while the snapshot is smaller.
    static constexpr std::uint64_t snapshotShareDivisor = 4;
    static constexpr std::uint64_t smallestCompactionBytes = 256u << 10;

    JournaledListWriter(JSONFileStore& files, SaveFailureNotice& saveFailures, std::filesystem::path file)
        : files_(files)
        , saveFailures_(saveFailures)
        , file_(std::move(file))
        , journal_(file_)
    {
    }

    // The snapshot with the journal's changes applied; a refused journal is copied aside and left out.
    std::optional<Records> load()
    {
        std::lock_guard lock(mutex_);
        base_.reset();
        last_ = {};
        return readStored();
    }

    // True when the snapshot holds a non-empty list, decoded or not, or the journal leaves records in it.
    bool hasEntries()
    {
        std::lock_guard lock(mutex_);
        if (files_.fileHasEntries(file_)) {
            return true;
        }
        // Reading the journal again takes up its state as the disk now has it: the next save starts over.
        base_.reset();
        last_ = {};
        auto stored = readStored();
        return stored && !stored->empty();
    }

    void write(Shared records)
    {
        std::lock_guard lock(mutex_);
        if (!base_ || records.empty() || !snapshotIsBase()) {
            compact(std::move(records));
            return;
        }
        auto change = changeFrom(records);
        if (!change) {
            return;
        }
        if (!change->leavesNoRecordOut
            || journal_.committedBytes() + change->text.size() > compactionBytes_) {
            compact(std::move(records));
            return;
        }
        try {
            auto key = files_.keychain().localDataEncryptionKey();
            if (!key) {
                throw JSONFileStoreError(
                    JSONFileStoreError::Case::keyUnavailable, "the data key is unavailable");
            }
            journal_.append(*key, change->text, files_.beforeJournalCommitHook());
            last_ = std::move(records);
        } catch (const JSONFileStoreError& error) {
            fail(error);
        } catch (const std::exception& error) {
            fail(JSONFileStoreError(JSONFileStoreError::Case::fileSystem, error.what()));
        }
    }

private:
    struct Change {
        std::string text;
        bool leavesNoRecordOut = true;
    };

    // The changes are applied in place: copying a long history to keep it safe from a refused journal
    // would cost more at every launch than reading the snapshot again on the rare refusal.
    std::optional<Records> readStored()
    {
        auto records = files_.template load<Records>(file_);
        if (!records || !files_.protects(file_)) {
            return records;
        }
        std::vector<std::string> changes;
        try {
            auto nonce = HistoryJournal::snapshotNonce(file_);
            auto key = files_.keychain().localDataEncryptionKey();
            if (!nonce || !key) {
                return records;
            }
            changes = journal_.read(*key, *nonce);
            for (const auto& change : changes) {
                apply(*records, change);
            }
        } catch (const std::exception& error) {
            // The JSON parser's own text would quote the user's dictation.
            const auto* json = dynamic_cast<const nlohmann::json::exception*>(&error);
            persistenceLog().notice("wordmere {}: journal refused, the snapshot alone is read: {}",
                file_.filename().string(), json ? "JSON error " + std::to_string(json->id) : error.what());
            backUpJournal();
            if (!changes.empty()) {
                records = files_.template load<Records>(file_);
            }
        }
        return records;
    }

    bool snapshotIsBase() const
    {
        try {
            return HistoryJournal::snapshotNonce(file_) == base_;
        } catch (const std::exception&) {
            return false;
        }
    }

    static void apply(Records& records, const std::string& change)
    {
        auto splice = nlohmann::json::parse(change);
        auto at = splice.at("at").template get<std::size_t>();
        auto removed = splice.at("removed").template get<std::size_t>();
        if (at > records.size() || removed > records.size() - at) {
            throw JSONFileStoreError(JSONFileStoreError::Case::cannotOpen, "a change outside the list");
        }
        auto put = splice.at("put").template get<Records>();
        auto position = records.erase(
            records.begin() + std::ptrdiff_t(at), records.begin() + std::ptrdiff_t(at + removed));
        records.insert(position, std::make_move_iterator(put.begin()), std::make_move_iterator(put.end()));
    }

    // The splice that turns the list last saved into `records`; none when they are equal.
    std::optional<Change> changeFrom(const Shared& records) const
    {
        auto splice = records.spliceFrom(last_);
        if (splice.removed == 0 && splice.putEnd == splice.at) {
            return std::nullopt;
        }
        std::set<QUuid> put;
        nlohmann::json putRecords = nlohmann::json::array();
        for (const auto& record : records.slice(splice.at, splice.putEnd)) {
            put.insert(record->id);
            putRecords.push_back(*record);
        }
        Change change;
        for (const auto& record : last_.slice(splice.at, splice.at + splice.removed)) {
            change.leavesNoRecordOut = change.leavesNoRecordOut && put.contains(record->id);
        }
        change.text = nlohmann::json {
            { "at", splice.at }, { "removed", splice.removed }, { "put", std::move(putRecords) }
        }.dump();
        return change;
    }

    // Writes the whole list as the snapshot, then drops the journal it replaces.
    void compact(Shared records)
    {
        base_.reset();
        auto flat = records.flattened();
        auto written = files_.writeEncodedAtomically(
            [&](std::size_t sizeHint) -> std::string_view { return encoded_.encode(flat, sizeHint); }, file_);
        if (!written) {
            saveFailures_.report(*written.error);
            return;
        }
        try {
            auto nonce = HistoryJournal::snapshotNonce(file_);
            journal_.restart(nonce.value_or(std::string()));
            if (nonce && files_.protects(file_)) {
                base_ = std::move(nonce);
                auto snapshotBytes = std::uint64_t(std::filesystem::file_size(file_));
                compactionBytes_ = std::max(snapshotBytes / snapshotShareDivisor, smallestCompactionBytes);
                last_ = std::move(records);
            }
        } catch (const std::exception& error) {
            persistenceLog().notice("wordmere {}: the journal of the new snapshot could not be started: {}",
                file_.filename().string(), error.what());
        }
    }

    void fail(const JSONFileStoreError& error)
    {
        persistenceLog().notice(
            "wordmere {}: failed to append to the journal: {}", file_.filename().string(), error.what());
        saveFailures_.report(error);
    }

    // A refused journal is kept beside the store's other backups, named after its modification time:
    // sessions.json.corrupt-journal-2026-03-05T14-07-09.250Z.
    void backUpJournal() const
    {
        std::error_code error;
        auto modified = std::filesystem::last_write_time(journal_.path(), error);
        if (error) {
            return;
        }
        auto stamp = JSONDate::formatWithMilliseconds(std::chrono::time_point_cast<JSONDate::Time::duration>(
            std::chrono::file_clock::to_sys(modified)));
        std::replace(stamp.begin(), stamp.end(), ':', '-');
        auto backup = file_.parent_path() / (file_.filename().string() + ".corrupt-journal-" + stamp);
        std::filesystem::copy_file(
            journal_.path(), backup, std::filesystem::copy_options::skip_existing, error);
        if (!error) {
            std::filesystem::permissions(backup,
                std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                std::filesystem::perm_options::replace, error);
        }
        if (error) {
            persistenceLog().notice("wordmere {}: failed to back up the refused journal: {}",
                file_.filename().string(), error.message());
        }
    }

    JSONFileStore& files_;
    SaveFailureNotice& saveFailures_;
    std::filesystem::path file_;
    std::mutex mutex_;
    HistoryJournal journal_;
    EncodedRecordList<Record> encoded_;
    // The snapshot the journal continues, and the list as the file now holds it: none and empty until a save
    // has written the snapshot in this run.
    std::optional<std::string> base_;
    Shared last_;
    std::uint64_t compactionBytes_ = smallestCompactionBytes;
};

} // namespace tessary
