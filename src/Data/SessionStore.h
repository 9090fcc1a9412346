#pragma once

#include "Data/ChunkedRecordList.h"
#include "Data/DictationEntry.h"
#include "Data/JournaledListWriter.h"
#include "Data/ListStoreFile.h"
#include "Data/SessionRecord.h"
#include "Data/StoreEnvironment.h"
#include "Data/WriteHold.h"

#include <QObject>
#include <QUuid>
#include <boost/container/devector.hpp>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace tessary {

// The dictation history, newest first, and the count of keystrokes dictation saved the user. The history is
// saved to history/sessions.json and the journal of its changes beside it 0.4 seconds after its last change;
// the count to history/keystrokes.json at once on every increase. Lives on the main thread.
class SessionStore : public QObject {
    Q_OBJECT

public:
    // The entries, newest first: a newest take enters at the front without moving the others.
    using Entries = boost::container::devector<DictationEntry>;

    // The content of the keystroke file.
    struct Counter {
        std::int64_t keystrokesSaved = 0;

        friend void to_json(nlohmann::json& json, const Counter& counter);
        friend void from_json(const nlohmann::json& json, Counter& counter);
    };

    // Absent files are the defaults under the data folder. Loads both files before returning.
    explicit SessionStore(const StoreEnvironment& environment,
        std::optional<std::filesystem::path> sessionsFile = std::nullopt,
        std::optional<std::filesystem::path> counterFile = std::nullopt, QObject* parent = nullptr);

    const Entries& entries() const { return entries_; }
    // Replaces the history; call scheduleSave() to save it.
    void setEntries(std::vector<DictationEntry> entries);
    std::int64_t keystrokesSaved() const { return keystrokesSaved_; }

    // When true the next save may replace a populated history with an empty list; that save clears it.
    bool allowEmptySave() const { return allowEmptySave_; }
    void setAllowEmptySave(bool allow) { allowEmptySave_ = allow; }

    // Inserts the entry before every entry of the same or an earlier date and schedules a save.
    void add(DictationEntry entry);
    // Flips whether the entry shows its exact text; in memory only. Absent for an unknown identifier.
    std::optional<bool> toggleRawPolish(const QUuid& id);
    // Flips the entry's star and schedules a save. Absent for an unknown identifier.
    std::optional<bool> toggleStar(const QUuid& id);
    // Removes every entry with the identifier, allows the next save to write an empty list and schedules a
    // save; returns the first removed entry. Does nothing for an unknown identifier.
    std::optional<DictationEntry> deleteEntry(const QUuid& id);
    // Empties the history, allowing the empty list to be written.
    void clearAll();
    // Adds n (when at least 1) and writes the keystroke file at once.
    void addKeystrokesSaved(std::int64_t n);

    std::int64_t totalWords() const;
    // Words per minute over the entries that have a duration, rounded; absent without such entries.
    std::optional<std::int64_t> wpmAverage() const;

    // Drops the pending save, empties the history and the count, and deletes both files with their backups.
    // True when nothing survives; otherwise what survived on disk is loaded again.
    bool eraseEverything();
    // Runs a pending save now.
    void flushPendingSave();
    // Saves the current history 0.4 seconds after the last call.
    void scheduleSave();

Q_SIGNALS:
    void entriesChanged();
    void keystrokesSavedChanged();

private:
    void load();
    void publish(Entries entries);
    void setKeystrokesSaved(std::int64_t count);
    void writeCounter(std::int64_t count);
    // Takes the stored form of the entry at `index` again after its stored fields changed.
    void refreshStoredForm(std::size_t index);
    ChunkedRecordList<SessionRecord> snapshot();
    ChunkedRecordList<SessionRecord> mergeUnread(std::vector<SessionRecord> stored);
    void removeForErase(const std::filesystem::path& file);
    std::optional<std::size_t> find(const QUuid& id) const;

    StoreEnvironment environment_;
    std::filesystem::path counterFile_;
    ListStoreFile<SessionRecord, JournaledListWriter<SessionRecord>> history_;
    Entries entries_;
    // Whether the entries are newest first, as a load, a merge and every addition leave them; a list set
    // out of order is sorted by the next addition.
    bool sorted_ = true;
    // The entries' stored forms in their order, shared with the saves in flight so that a save copies
    // neither the list nor an unchanged entry; made whole by the first snapshot after the list is replaced,
    // then kept in step with every change.
    std::optional<ChunkedRecordList<SessionRecord>> storedForms_;
    std::int64_t keystrokesSaved_ = 0;
    bool allowEmptySave_ = false;
    // A count the write hold kept from the counter file.
    bool counterKept_ = false;
    WriteHold::Subscription holdSubscription_;
};

} // namespace tessary
