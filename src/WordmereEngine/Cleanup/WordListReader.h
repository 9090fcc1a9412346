#pragma once

#include "WordmereEngine/Cleanup/WordListLoad.h"

#include <filesystem>

namespace wordmere::WordListReader {

// The words of a word-list file (see WordSet::fromLines). A file that is missing, cannot be read or is not
// valid UTF-8 gives an empty set and says why; nothing is thrown.
WordListLoad loadLines(const std::filesystem::path& file);

} // namespace wordmere::WordListReader
