#pragma once

#include "WordmereEngine/Cleanup/WordSet.h"

#include <string>

namespace wordmere {

// A word list as read from its file: the words, or an empty set and the reason it is empty.
struct WordListLoad {
    WordSet words;
    std::string problem;
};

} // namespace wordmere
