#pragma once

#include "WordmereEngine/VocabWord.h"

#include <string>
#include <utility>
#include <vector>

namespace wordmere {

// A vocabulary term for the tests: its canonical spelling, how it matches and its other spellings.
inline VocabWord term(const char* canonical, VocabWord::Matching matching = VocabWord::Matching::phonetic,
    std::vector<std::string> spellings = {})
{
    return { canonical, {}, matching, std::move(spellings) };
}

} // namespace wordmere
