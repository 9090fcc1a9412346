#pragma once

#include "WordmereEngine/Cleanup/WordListDiagnostic.h"
#include "WordmereEngine/Cleanup/WordListLoad.h"
#include "WordmereEngine/Cleanup/WordLookup.h"
#include "WordmereEngine/Cleanup/WordSet.h"
#include "WordmereEngine/Cleanup/WordUnion.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace wordmere {

// The two word lists of one folder, "words.txt" (English) and "common_ml.txt" (common words of the other
// supported languages), each read on first use, exactly once, however many threads ask at once, and
// read-only afterwards. Without a folder both are empty.
class WordLists {
public:
    using Loader = std::function<WordListLoad(const std::filesystem::path& file)>;

    // `searched` names the folders looked in, for the diagnostics of a missing folder.
    WordLists(std::optional<std::filesystem::path> folder, std::vector<std::filesystem::path> searched,
        Loader load);
    WordLists(std::optional<std::filesystem::path> folder, std::vector<std::filesystem::path> searched);
    WordLists(const WordLists&) = delete;
    WordLists& operator=(const WordLists&) = delete;

    const WordSet& englishWords() const;
    const WordSet& commonML() const;
    // A word of either list; reads both lists first.
    const WordLookup& protectionUnion() const;

    // Each list's file and word count, or why it is empty; reads both lists first.
    std::vector<WordListDiagnostic> diagnostics() const;
    const std::optional<std::filesystem::path>& folder() const { return folder_; }

private:
    struct Slot {
        const char* name;
        std::once_flag once;
        WordListLoad load;
    };

    const WordListLoad& loaded(Slot& slot) const;
    WordListDiagnostic diagnostic(Slot& slot) const;

    std::optional<std::filesystem::path> folder_;
    std::vector<std::filesystem::path> searched_;
    Loader load_;
    mutable Slot english_ { "words", {}, {} };
    mutable Slot common_ { "common_ml", {}, {} };
    WordUnion union_;
};

} // namespace wordmere
