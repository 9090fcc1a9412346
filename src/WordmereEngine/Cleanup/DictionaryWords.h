#pragma once

#include "WordmereEngine/Cleanup/WordLookup.h"

namespace wordmere {

// The English dictionary the output repairs tell real words from near-misses with. An empty set turns the
// word and garble repairs off.
class DictionaryWords {
public:
    explicit DictionaryWords(const WordLookup& words)
        : words_(words)
    {
    }

    // The engine's English word set (WordResources::englishWords), read on first use.
    static const DictionaryWords& shared();

    const WordLookup& words() const { return words_; }

private:
    const WordLookup& words_;
};

} // namespace wordmere
