#include "Data/TranscriptStore.h"

#include "Data/NewestFirst.h"
#include "Data/PersistenceLog.h"

#include <algorithm>
#include <set>
#include <utility>

namespace tessary {

namespace fs = std::filesystem;

TranscriptStore::TranscriptStore(
    const StoreEnvironment& environment, std::optional<fs::path> file, QObject* parent)
    : QObject(parent)
    , environment_(environment)
    , file_(environment, "TranscriptStore", file.value_or(environment.dataFolder / "transcripts.json"))
{
    load();
}

void TranscriptStore::load()
{
    auto records = file_.load();
    if (!records) {
        return;
    }
    std::vector<TranscriptItem> items;
    items.reserve(records->size());
    for (const auto& record : *records) {
        items.push_back(TranscriptItem::finished(record));
    }
    sortNewestFirst(items);
    items_ = std::move(items);
    Q_EMIT itemsChanged();
}

QUuid TranscriptStore::begin(
    std::string name, double durationSec, std::string language, TranscriptPhase phase)
{
    TranscriptItem item;
    item.id = QUuid::createUuid();
    item.name = std::move(name);
    item.date = environment_.clock.wallNow();
    item.durationSec = durationSec;
    item.language = std::move(language);
    item.phase = phase;
    auto id = item.id;
    items_.insert(items_.begin(), std::move(item));
    Q_EMIT itemsChanged();
    return id;
}

void TranscriptStore::track(const QUuid& id, Task<void> task)
{
    if (!find(id)) {
        task.cancel();
        return;
    }
    runs_[id] = std::move(task);
}

void TranscriptStore::setPhase(const QUuid& id, TranscriptPhase phase)
{
    auto* item = find(id);
    if (!item) {
        return;
    }
    item->phase = phase;
    if (phase == TranscriptPhase::polishing) {
        item->progressKnown = true;
        item->progress = std::max(item->progress, 0.55);
    }
    Q_EMIT itemsChanged();
}

void TranscriptStore::setDuration(const QUuid& id, double seconds)
{
    if (auto* item = find(id)) {
        item->durationSec = seconds;
        Q_EMIT itemsChanged();
    }
}

void TranscriptStore::updateProgress(const QUuid& id, double fraction)
{
    if (auto* item = find(id)) {
        item->progress = fraction > 1 ? 1 : (fraction > 0 ? fraction : 0);
        item->progressKnown = true;
        Q_EMIT itemsChanged();
    }
}

void TranscriptStore::complete(const QUuid& id, std::string text, std::optional<std::string> rawText,
    std::optional<double> durationSec, std::optional<std::string> notice)
{
    runs_.erase(id);
    auto* item = find(id);
    if (!item) {
        return;
    }
    item->text = std::move(text);
    item->rawText = std::move(rawText);
    item->showRaw = false;
    item->progress = 1;
    item->progressKnown = true;
    item->done = true;
    item->notice = std::move(notice);
    if (durationSec) {
        item->durationSec = *durationSec;
    }
    Q_EMIT itemsChanged();
    scheduleSave();
}

void TranscriptStore::fail(const QUuid& id)
{
    runs_.erase(id);
    removeItems(id);
}

bool TranscriptStore::cancelRun(const QUuid& id)
{
    auto run = runs_.find(id);
    if (run == runs_.end()) {
        return false;
    }
    auto task = std::move(run->second);
    runs_.erase(run);
    task.cancel();
    removeItems(id);
    return true;
}

void TranscriptStore::deleteItem(const QUuid& id)
{
    allowEmptySave_ = true;
    cancelRun(id);
    removeItems(id);
    scheduleSave();
}

std::optional<bool> TranscriptStore::toggleRaw(const QUuid& id)
{
    auto* item = find(id);
    if (!item || !item->rawText) {
        return std::nullopt;
    }
    item->showRaw = !item->showRaw;
    Q_EMIT itemsChanged();
    return item->showRaw;
}

bool TranscriptStore::eraseEverything()
{
    file_.cancel();
    cancelAllRuns();
    items_.clear();
    Q_EMIT itemsChanged();
    std::error_code error;
    if (fs::exists(file_.path(), error)) {
        fs::remove(file_.path(), error);
        if (error) {
            persistenceLog().notice("wordmere TranscriptStore: erase could not remove {}: {}",
                file_.path().filename().string(), error.message());
            return false;
        }
    }
    bool noBackups = environment_.files.removeCorruptSiblings(file_.path());
    return !fs::exists(file_.path(), error) && !error && noBackups && items_.empty();
}

void TranscriptStore::flushPendingSave()
{
    file_.flush();
}

std::vector<TranscriptRecord> TranscriptStore::snapshot() const
{
    std::vector<TranscriptRecord> records;
    for (const auto& item : items_) {
        if (item.done) {
            records.push_back(item.record());
        }
    }
    return records;
}

void TranscriptStore::scheduleSave()
{
    auto allowEmpty = std::exchange(allowEmptySave_, false);
    file_.scheduleSave(sharedEach(snapshot()), allowEmpty,
        [this](std::vector<TranscriptRecord> stored) { return sharedEach(mergeUnread(std::move(stored))); });
}

// The transcripts read late (once the key was back) join the jobs and transcripts of this run.
std::vector<TranscriptRecord> TranscriptStore::mergeUnread(std::vector<TranscriptRecord> stored)
{
    std::set<QUuid> present;
    for (const auto& item : items_) {
        present.insert(item.id);
    }
    for (const auto& record : stored) {
        if (!present.contains(record.id)) {
            items_.push_back(TranscriptItem::finished(record));
        }
    }
    sortNewestFirst(items_);
    Q_EMIT itemsChanged();
    return snapshot();
}

void TranscriptStore::cancelAllRuns()
{
    auto runs = std::exchange(runs_, {});
    for (auto& [id, task] : runs) {
        task.cancel();
    }
}

void TranscriptStore::removeItems(const QUuid& id)
{
    auto removed = std::erase_if(items_, [&](const TranscriptItem& item) { return item.id == id; });
    if (removed > 0) {
        Q_EMIT itemsChanged();
    }
}

TranscriptItem* TranscriptStore::find(const QUuid& id)
{
    auto found = std::find_if(items_.begin(), items_.end(), [&](const auto& item) { return item.id == id; });
    return found == items_.end() ? nullptr : &*found;
}

} // namespace tessary
