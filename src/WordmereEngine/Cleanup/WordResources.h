#pragma once

#include "WordmereEngine/Cleanup/WordListDiagnostic.h"
#include "WordmereEngine/Cleanup/WordLists.h"
#include "WordmereEngine/Cleanup/WordLookup.h"
#include "WordmereEngine/Cleanup/WordSet.h"

#include <vector>

// The engine's large word sets, from the word lists of the folder that WordResourceFolder finds: a set of
// English words, a set of common words of the other supported languages, and their union. Each is read on
// first use, once per process, from any thread. Without a folder every set is empty and the passes that
// consult them find no word; diagnostics() says why, for the caller to log.
namespace wordmere::WordResources {

const WordSet& englishWords();
const WordSet& commonML();
const WordLookup& protectionUnion();

std::vector<WordListDiagnostic> diagnostics();

// The lists of this process.
const WordLists& lists();

} // namespace wordmere::WordResources
