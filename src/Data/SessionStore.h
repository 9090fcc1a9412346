#pragma once

#include "Data/DictationEntry.h"

#include <QObject>
#include <QUuid>

#include <optional>
#include <vector>

namespace tessary {

// The dictation history, newest first, held in memory. Lives on the main thread.
class SessionStore : public QObject {
    Q_OBJECT

public:
    explicit SessionStore(QObject* parent = nullptr);

    const std::vector<DictationEntry>& entries() const { return entries_; }
    // Replaces the history; call scheduleSave() to save it.
    void setEntries(std::vector<DictationEntry> entries);

    // When true the next save may replace a populated history with an empty list.
    bool allowEmptySave() const { return allowEmptySave_; }
    void setAllowEmptySave(bool allow) { allowEmptySave_ = allow; }

    // Flips whether the entry shows its exact text; in memory only. Absent for an unknown identifier.
    std::optional<bool> toggleRawPolish(const QUuid& id);
    // Flips the entry's star and schedules a save. Absent for an unknown identifier.
    std::optional<bool> toggleStar(const QUuid& id);
    // Removes every entry with the identifier, allows the next save to write an empty list and schedules a
    // save; returns the first removed entry. Does nothing for an unknown identifier.
    std::optional<DictationEntry> deleteEntry(const QUuid& id);

    // Asks for the history to be saved; a history held in memory has nothing to write.
    void scheduleSave();

Q_SIGNALS:
    void entriesChanged();

private:
    DictationEntry* find(const QUuid& id);

    std::vector<DictationEntry> entries_;
    bool allowEmptySave_ = false;
};

} // namespace tessary
