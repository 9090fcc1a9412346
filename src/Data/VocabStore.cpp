#include "Data/VocabStore.h"

#include <utility>

namespace tessary {

VocabStore::VocabStore(
    const StoreEnvironment& environment, std::optional<std::filesystem::path> file, QObject* parent)
    : QObject(parent)
    , rows_(environment, "VocabStore", file.value_or(environment.dataFolder / "vocabulary.json"),
          [this] { Q_EMIT rowsChanged(); })
{
    rows_.load();
}

void VocabStore::setRows(std::vector<VocabRow> rows)
{
    rows_.set(std::move(rows));
}

void VocabStore::remove(const QUuid& id)
{
    rows_.remove(id);
}

std::vector<wordmere::VocabWord> VocabStore::vocabWords() const
{
    std::vector<wordmere::VocabWord> words;
    words.reserve(rows_.rows().size());
    for (const auto& row : rows_.rows()) {
        words.push_back({ row.word, {}, wordmere::VocabWord::Matching::phonetic, {} });
    }
    return words;
}

std::vector<std::string> VocabStore::words() const
{
    std::vector<std::string> words;
    words.reserve(rows_.rows().size());
    for (const auto& row : rows_.rows()) {
        words.push_back(row.word);
    }
    return words;
}

void VocabStore::flushPendingSave()
{
    rows_.flush();
}

} // namespace tessary
