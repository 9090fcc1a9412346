#include "Data/ReplacementStore.h"

#include <utility>

namespace tessary {

ReplacementStore::ReplacementStore(
    const StoreEnvironment& environment, std::optional<std::filesystem::path> file, QObject* parent)
    : QObject(parent)
    , rows_(environment, "ReplacementStore", file.value_or(environment.dataFolder / "replacements.json"),
          [this] { Q_EMIT rowsChanged(); })
{
    rows_.load();
}

void ReplacementStore::setRows(std::vector<ReplacementRow> rows)
{
    rows_.set(std::move(rows));
}

void ReplacementStore::remove(const QUuid& id)
{
    rows_.remove(id);
}

std::vector<wordmere::ReplacementEntry> ReplacementStore::engineEntries() const
{
    std::vector<wordmere::ReplacementEntry> entries;
    entries.reserve(rows_.rows().size());
    for (const auto& row : rows_.rows()) {
        entries.push_back({ row.trigger, row.expansion, row.enabled });
    }
    return entries;
}

void ReplacementStore::flushPendingSave()
{
    rows_.flush();
}

} // namespace tessary
