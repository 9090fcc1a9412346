#pragma once

#include "Data/ListStoreFile.h"
#include "Data/StoreEnvironment.h"
#include "Data/VocabRow.h"
#include "WordmereEngine/VocabWord.h"

#include <QObject>
#include <QUuid>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

// The user's vocabulary in the order of vocabulary.json; every assignment of the rows is saved 0.4 seconds
// after the last one. Lives on the main thread.
class VocabStore : public QObject {
    Q_OBJECT

public:
    // An absent file is vocabulary.json in the data folder. Loads it before returning.
    explicit VocabStore(const StoreEnvironment& environment,
        std::optional<std::filesystem::path> file = std::nullopt, QObject* parent = nullptr);

    const std::vector<VocabRow>& rows() const { return rows_.rows(); }
    // Publishes the rows and schedules their save.
    void setRows(std::vector<VocabRow> rows);
    // Removes every row with the identifier, allowing an empty list to be written; saves even when no row
    // matched.
    void remove(const QUuid& id);

    // One phonetic term per row, in row order, without the rows' aliases.
    std::vector<wordmere::VocabWord> vocabWords() const;
    std::vector<std::string> words() const;

    void flushPendingSave();

Q_SIGNALS:
    void rowsChanged();

private:
    StoredRows<VocabRow> rows_;
};

} // namespace tessary
