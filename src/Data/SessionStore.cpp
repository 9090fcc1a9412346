#include "Data/SessionStore.h"

#include "Data/HistoryJournal.h"
#include "Data/JSONFields.h"
#include "Data/NewestFirst.h"
#include "Data/PersistenceLog.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <set>
#include <utility>

namespace tessary {

namespace fs = std::filesystem;

void to_json(nlohmann::json& json, const SessionStore::Counter& counter)
{
    json = { { "keystrokesSaved", counter.keystrokesSaved } };
}

void from_json(const nlohmann::json& json, SessionStore::Counter& counter)
{
    counter.keystrokesSaved = JSONFields::integer(json, "keystrokesSaved");
}

SessionStore::SessionStore(const StoreEnvironment& environment, std::optional<fs::path> sessionsFile,
    std::optional<fs::path> counterFile, QObject* parent)
    : QObject(parent)
    , environment_(environment)
    , counterFile_(counterFile.value_or(environment.dataFolder / "history" / "keystrokes.json"))
    , history_(environment, "SessionStore",
          sessionsFile.value_or(environment.dataFolder / "history" / "sessions.json"))
    , holdSubscription_(environment.files.writeHold().subscribe([this] {
        if (std::exchange(counterKept_, false)) {
            writeCounter(keystrokesSaved_);
        }
    }))
{
    load();
}

void SessionStore::load()
{
    if (auto records = history_.load()) {
        Entries entries;
        entries.reserve(records->size());
        for (const auto& record : *records) {
            entries.push_back(record.entry());
        }
        sortNewestFirst(entries);
        publish(std::move(entries));
    }
    if (auto counter = environment_.files.load<Counter>(counterFile_)) {
        setKeystrokesSaved(counter->keystrokesSaved);
    }
}

void SessionStore::publish(Entries entries)
{
    entries_ = std::move(entries);
    sorted_ = isNewestFirst(entries_);
    storedForms_.reset();
    Q_EMIT entriesChanged();
}

void SessionStore::setEntries(std::vector<DictationEntry> entries)
{
    publish(Entries(std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end())));
}

void SessionStore::setKeystrokesSaved(std::int64_t count)
{
    keystrokesSaved_ = count;
    Q_EMIT keystrokesSavedChanged();
}

void SessionStore::add(DictationEntry entry)
{
    if (!sorted_) {
        entries_.push_front(std::move(entry));
        sortNewestFirst(entries_);
        sorted_ = true;
        storedForms_.reset();
    } else {
        auto index = insertNewestFirst(entries_, std::move(entry));
        if (storedForms_) {
            storedForms_->insert(
                index, std::make_shared<const SessionRecord>(SessionRecord::of(entries_[index])));
        }
    }
    Q_EMIT entriesChanged();
    scheduleSave();
}

std::optional<bool> SessionStore::toggleRawPolish(const QUuid& id)
{
    auto index = find(id);
    if (!index) {
        return std::nullopt;
    }
    auto& entry = entries_[*index];
    entry.showRaw = !entry.showRaw;
    Q_EMIT entriesChanged();
    return entry.showRaw;
}

std::optional<bool> SessionStore::toggleStar(const QUuid& id)
{
    auto index = find(id);
    if (!index) {
        return std::nullopt;
    }
    auto& entry = entries_[*index];
    entry.starred = !entry.starred;
    auto starred = entry.starred;
    refreshStoredForm(*index);
    Q_EMIT entriesChanged();
    scheduleSave();
    return starred;
}

std::optional<DictationEntry> SessionStore::deleteEntry(const QUuid& id)
{
    auto first = find(id);
    if (!first) {
        return std::nullopt;
    }
    auto removed = entries_[*first];
    allowEmptySave_ = true;
    for (auto index = entries_.size(); index-- > *first;) {
        if (entries_[index].id == id) {
            entries_.erase(entries_.begin() + std::ptrdiff_t(index));
            if (storedForms_) {
                storedForms_->erase(index);
            }
        }
    }
    Q_EMIT entriesChanged();
    scheduleSave();
    return removed;
}

void SessionStore::clearAll()
{
    allowEmptySave_ = true;
    publish({});
    scheduleSave();
}

void SessionStore::addKeystrokesSaved(std::int64_t n)
{
    if (n < 1) {
        return;
    }
    auto count = keystrokesSaved_ + n;
    // A counter file unread for want of the key holds the earlier total; this run's count adds to it.
    if (environment_.files.isAwaitingKey(counterFile_)) {
        if (auto stored = environment_.files.load<Counter>(counterFile_)) {
            count += stored->keystrokesSaved;
        }
    }
    setKeystrokesSaved(count);
    if (environment_.files.writeHold().isHeld()) {
        counterKept_ = true;
        return;
    }
    writeCounter(count);
}

void SessionStore::writeCounter(std::int64_t count)
{
    auto written = environment_.files.writeAtomically(Counter { count }, counterFile_);
    if (!written) {
        environment_.saveFailures.report(*written.error);
    }
}

std::int64_t SessionStore::totalWords() const
{
    std::int64_t total = 0;
    for (const auto& entry : entries_) {
        total += entry.wordCount();
    }
    return total;
}

std::optional<std::int64_t> SessionStore::wpmAverage() const
{
    std::int64_t words = 0;
    double seconds = 0;
    bool any = false;
    for (const auto& entry : entries_) {
        if (entry.durationSec > 0) {
            any = true;
            words += entry.wordCount();
            seconds += entry.durationSec;
        }
    }
    double minutes = seconds / 60;
    if (!any || !(minutes > 0)) {
        return std::nullopt;
    }
    return std::int64_t(std::round(double(words) / minutes));
}

void SessionStore::refreshStoredForm(std::size_t index)
{
    if (storedForms_) {
        storedForms_->replace(
            index, std::make_shared<const SessionRecord>(SessionRecord::of(entries_[index])));
    }
}

ChunkedRecordList<SessionRecord> SessionStore::snapshot()
{
    if (!storedForms_) {
        SharedRecords<SessionRecord> forms;
        forms.reserve(entries_.size());
        for (const auto& entry : entries_) {
            forms.push_back(std::make_shared<const SessionRecord>(SessionRecord::of(entry)));
        }
        storedForms_.emplace(forms);
    }
    return *storedForms_;
}

// The history read late (once the key was back) joins the entries made meanwhile.
ChunkedRecordList<SessionRecord> SessionStore::mergeUnread(std::vector<SessionRecord> stored)
{
    std::set<QUuid> present;
    for (const auto& entry : entries_) {
        present.insert(entry.id);
    }
    auto merged = entries_;
    for (const auto& record : stored) {
        if (!present.contains(record.id)) {
            merged.push_back(record.entry());
        }
    }
    sortNewestFirst(merged);
    publish(std::move(merged));
    return snapshot();
}

void SessionStore::scheduleSave()
{
    auto allowEmpty = std::exchange(allowEmptySave_, false);
    history_.scheduleSave(snapshot(), allowEmpty,
        [this](std::vector<SessionRecord> stored) { return mergeUnread(std::move(stored)); });
}

void SessionStore::flushPendingSave()
{
    history_.flush();
}

void SessionStore::removeForErase(const fs::path& file)
{
    std::error_code error;
    if (!fs::exists(file, error)) {
        return;
    }
    fs::remove(file, error);
    if (error) {
        persistenceLog().notice("wordmere SessionStore: erase could not remove {}: {}",
            file.filename().string(), error.message());
    }
}

bool SessionStore::eraseEverything()
{
    history_.cancel();
    counterKept_ = false;
    publish({});
    setKeystrokesSaved(0);
    auto& files = environment_.files;
    auto journal = HistoryJournal::pathFor(history_.path());
    for (const auto& file : { history_.path(), journal, counterFile_ }) {
        removeForErase(file);
    }
    files.removeCorruptSiblings(history_.path());
    files.removeCorruptSiblings(counterFile_);
    bool survived = false;
    for (const auto& file : { history_.path(), journal, counterFile_ }) {
        std::error_code error;
        survived = survived || fs::exists(file, error) || error || !files.corruptSiblings(file).empty();
    }
    if (survived) {
        persistenceLog().notice("wordmere SessionStore: erase incomplete — reloading what survived on disk");
        load();
        return false;
    }
    return entries_.empty() && keystrokesSaved_ == 0;
}

std::optional<std::size_t> SessionStore::find(const QUuid& id) const
{
    auto found
        = std::find_if(entries_.begin(), entries_.end(), [&](const auto& entry) { return entry.id == id; });
    if (found == entries_.end()) {
        return std::nullopt;
    }
    return std::size_t(found - entries_.begin());
}

} // namespace tessary
