#pragma once

#include <unicode/unistr.h>

namespace wordmere::AccentFold {

// The spelling under which the dictionary corrector compares words: the accented letters of the supported
// languages replaced by their plain letters («ö» by «o», «ß» by «s», «æ» by «ae»), then everything
// lower-cased by the full mapping. Only a few capitals are folded: «À» becomes «à», «Ö» becomes «o». A
// letter followed by a combining mark is a character of its own and is kept; a decomposed «é» is composed
// first and folds as «é» does.
icu::UnicodeString fold(const icu::UnicodeString& text);

} // namespace wordmere::AccentFold
