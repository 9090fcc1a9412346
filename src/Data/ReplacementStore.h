#pragma once

#include "Data/ListStoreFile.h"
#include "Data/ReplacementRow.h"
#include "Data/StoreEnvironment.h"
#include "WordmereEngine/ReplacementEntry.h"

#include <QObject>
#include <QUuid>

#include <filesystem>
#include <optional>
#include <vector>

namespace tessary {

// The user's text replacement rules in their order, kept in replacements.json; every assignment of the
// rows is saved 0.4 seconds after the last one. Lives on the main thread.
class ReplacementStore : public QObject {
    Q_OBJECT

public:
    // An absent file is replacements.json in the data folder. Loads it before returning.
    explicit ReplacementStore(const StoreEnvironment& environment,
        std::optional<std::filesystem::path> file = std::nullopt, QObject* parent = nullptr);

    const std::vector<ReplacementRow>& rows() const { return rows_.rows(); }
    // Publishes the rules and schedules their save.
    void setRows(std::vector<ReplacementRow> rows);
    // Removes every rule with the identifier, allowing an empty list to be written; saves even when no rule
    // matched.
    void remove(const QUuid& id);

    // The rules as the engine's entries, in order, disabled ones included.
    std::vector<wordmere::ReplacementEntry> engineEntries() const;

    void flushPendingSave();

Q_SIGNALS:
    void rowsChanged();

private:
    StoredRows<ReplacementRow> rows_;
};

} // namespace tessary
