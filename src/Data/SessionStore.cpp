#include "Data/SessionStore.h"

#include <algorithm>

namespace tessary {

SessionStore::SessionStore(QObject* parent)
    : QObject(parent)
{
}

void SessionStore::setEntries(std::vector<DictationEntry> entries)
{
    entries_ = std::move(entries);
    Q_EMIT entriesChanged();
}

std::optional<bool> SessionStore::toggleRawPolish(const QUuid& id)
{
    auto* entry = find(id);
    if (!entry) {
        return std::nullopt;
    }
    entry->showRaw = !entry->showRaw;
    Q_EMIT entriesChanged();
    return entry->showRaw;
}

std::optional<bool> SessionStore::toggleStar(const QUuid& id)
{
    auto* entry = find(id);
    if (!entry) {
        return std::nullopt;
    }
    entry->starred = !entry->starred;
    Q_EMIT entriesChanged();
    scheduleSave();
    return entry->starred;
}

std::optional<DictationEntry> SessionStore::deleteEntry(const QUuid& id)
{
    auto* entry = find(id);
    if (!entry) {
        return std::nullopt;
    }
    auto removed = *entry;
    allowEmptySave_ = true;
    std::erase_if(entries_, [&](const auto& candidate) { return candidate.id == id; });
    Q_EMIT entriesChanged();
    scheduleSave();
    return removed;
}

void SessionStore::scheduleSave()
{
}

DictationEntry* SessionStore::find(const QUuid& id)
{
    auto found
        = std::find_if(entries_.begin(), entries_.end(), [&](const auto& entry) { return entry.id == id; });
    return found == entries_.end() ? nullptr : &*found;
}

} // namespace tessary
