#pragma once

#include <unicode/unistr.h>

#include <vector>

// Small text functions of the number fidelity guard. Patterns are compiled without options, once, through the
// shared pattern cache; a pattern that does not compile, or whose matcher fails, gives no matches.
namespace wordmere::NumberFidelityHelpers {

// The texts matched by the pattern, in text order.
std::vector<icu::UnicodeString> findAll(const icu::UnicodeString& pattern, const icu::UnicodeString& text);

// For every match in text order, its capture groups: group 0 (the whole match) first, a group that did not
// take part as "".
std::vector<std::vector<icu::UnicodeString>> matchGroups(
    const icu::UnicodeString& pattern, const icu::UnicodeString& text);

// The word without the characters of the set at its start, then at its end; characters inside stay.
icu::UnicodeString strip(const icu::UnicodeString& word, const icu::UnicodeString& characters);

} // namespace wordmere::NumberFidelityHelpers
