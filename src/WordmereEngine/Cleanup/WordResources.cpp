#include "WordmereEngine/Cleanup/WordResources.h"

#include "WordmereEngine/Cleanup/WordResourceFolder.h"

#include <filesystem>
#include <optional>

namespace wordmere::WordResources {

const WordLists& lists()
{
    static const WordLists processLists = [] {
        const std::vector<std::filesystem::path> searched = WordResourceFolder::candidates(
            WordResourceFolder::executableFolder(), std::filesystem::path(TESSARY_WORDMERE_BUILD_FOLDER));
        return WordLists(WordResourceFolder::firstExisting(searched), searched);
    }();
    return processLists;
}

const WordSet& englishWords()
{
    return lists().englishWords();
}

const WordSet& commonML()
{
    return lists().commonML();
}

const WordLookup& protectionUnion()
{
    return lists().protectionUnion();
}

std::vector<WordListDiagnostic> diagnostics()
{
    return lists().diagnostics();
}

} // namespace wordmere::WordResources
