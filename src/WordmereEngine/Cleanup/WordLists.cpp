#include "WordmereEngine/Cleanup/WordLists.h"

#include "WordmereEngine/Cleanup/WordListReader.h"

#include <string>
#include <utility>

namespace wordmere {

WordLists::WordLists(
    std::optional<std::filesystem::path> folder, std::vector<std::filesystem::path> searched, Loader load)
    : folder_(std::move(folder))
    , searched_(std::move(searched))
    , load_(std::move(load))
    , union_(english_.load.words, common_.load.words)
{
}

WordLists::WordLists(std::optional<std::filesystem::path> folder, std::vector<std::filesystem::path> searched)
    : WordLists(std::move(folder), std::move(searched), &WordListReader::loadLines)
{
}

const WordListLoad& WordLists::loaded(Slot& slot) const
{
    std::call_once(slot.once, [&] {
        if (!folder_) {
            std::string searched;
            for (const std::filesystem::path& candidate : searched_) {
                searched += (searched.empty() ? "" : ", ") + candidate.string();
            }
            slot.load.problem = "no word list folder (looked in " + searched + ")";
            return;
        }
        slot.load = load_(*folder_ / (std::string(slot.name) + ".txt"));
    });
    return slot.load;
}

const WordSet& WordLists::englishWords() const
{
    return loaded(english_).words;
}

const WordSet& WordLists::commonML() const
{
    return loaded(common_).words;
}

const WordLookup& WordLists::protectionUnion() const
{
    loaded(english_);
    loaded(common_);
    return union_;
}

WordListDiagnostic WordLists::diagnostic(Slot& slot) const
{
    const WordListLoad& load = loaded(slot);
    const std::string file
        = folder_ ? (*folder_ / (std::string(slot.name) + ".txt")).string() : std::string();
    return { slot.name, file, load.words.size(), load.problem };
}

std::vector<WordListDiagnostic> WordLists::diagnostics() const
{
    return { diagnostic(english_), diagnostic(common_) };
}

} // namespace wordmere
