#include "Data/VocabStore.h"

#include <utility>

namespace tessary {

VocabStore::VocabStore(
    const StoreEnvironment& environment, std::optional<std::filesystem::path> file, QObject* parent)
    : QObject(parent)
    , file_(environment, "VocabStore", file.value_or(environment.dataFolder / "vocabulary.json"))
{
    if (auto stored = file_.load()) {
        publish(std::move(*stored));
    }
}

void VocabStore::publish(std::vector<VocabRow> rows)
{
    rows_ = std::move(rows);
    Q_EMIT rowsChanged();
}

void VocabStore::setRows(std::vector<VocabRow> rows)
{
    publish(std::move(rows));
    scheduleSave();
}

void VocabStore::remove(const QUuid& id)
{
    allowEmptySave_ = true;
    auto rows = rows_;
    std::erase_if(rows, [&](const VocabRow& row) { return row.id == id; });
    setRows(std::move(rows));
}

std::vector<wordmere::VocabWord> VocabStore::vocabWords() const
{
    std::vector<wordmere::VocabWord> words;
    words.reserve(rows_.size());
    for (const auto& row : rows_) {
        words.push_back({ row.word, {}, wordmere::VocabWord::Matching::phonetic, {} });
    }
    return words;
}

std::vector<std::string> VocabStore::words() const
{
    std::vector<std::string> words;
    words.reserve(rows_.size());
    for (const auto& row : rows_) {
        words.push_back(row.word);
    }
    return words;
}

void VocabStore::flushPendingSave()
{
    file_.flush();
}

void VocabStore::scheduleSave()
{
    auto allowEmpty = std::exchange(allowEmptySave_, false);
    file_.scheduleSave(
        rows_, allowEmpty, [this](std::vector<VocabRow> stored) { return mergeUnread(std::move(stored)); });
}

// The file read late (once the key was back) comes first; the words added meanwhile follow it.
std::vector<VocabRow> VocabStore::mergeUnread(std::vector<VocabRow> stored)
{
    publish(joinedByID(std::move(stored), rows_));
    return rows_;
}

} // namespace tessary
