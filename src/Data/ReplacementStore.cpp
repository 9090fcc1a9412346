#include "Data/ReplacementStore.h"

#include <utility>

namespace tessary {

ReplacementStore::ReplacementStore(
    const StoreEnvironment& environment, std::optional<std::filesystem::path> file, QObject* parent)
    : QObject(parent)
    , file_(environment, "ReplacementStore", file.value_or(environment.dataFolder / "replacements.json"))
{
    if (auto stored = file_.load()) {
        publish(std::move(*stored));
    }
}

void ReplacementStore::publish(std::vector<ReplacementRow> rows)
{
    rows_ = std::move(rows);
    Q_EMIT rowsChanged();
}

void ReplacementStore::setRows(std::vector<ReplacementRow> rows)
{
    publish(std::move(rows));
    scheduleSave();
}

void ReplacementStore::remove(const QUuid& id)
{
    allowEmptySave_ = true;
    auto rows = rows_;
    std::erase_if(rows, [&](const ReplacementRow& row) { return row.id == id; });
    setRows(std::move(rows));
}

std::vector<wordmere::ReplacementEntry> ReplacementStore::engineEntries() const
{
    std::vector<wordmere::ReplacementEntry> entries;
    entries.reserve(rows_.size());
    for (const auto& row : rows_) {
        entries.push_back({ row.trigger, row.expansion, row.enabled });
    }
    return entries;
}

void ReplacementStore::flushPendingSave()
{
    file_.flush();
}

void ReplacementStore::scheduleSave()
{
    auto allowEmpty = std::exchange(allowEmptySave_, false);
    file_.scheduleSave(rows_, allowEmpty,
        [this](std::vector<ReplacementRow> stored) { return mergeUnread(std::move(stored)); });
}

// The rules read late (once the key was back) come first; the rules added meanwhile follow them.
std::vector<ReplacementRow> ReplacementStore::mergeUnread(std::vector<ReplacementRow> stored)
{
    publish(joinedByID(std::move(stored), rows_));
    return rows_;
}

} // namespace tessary
