#pragma once

#include "WordmereEngine/Utf16Range.h"

#include <unicode/unistr.h>

#include <vector>

namespace wordmere {

// The parts of a text that correction never touches: fenced and inline code, e-mail addresses, paths,
// dotted names, identifiers with underscores, calls, versions and numbers, and links. Sorted, merged where
// they overlap or touch, in UTF-16 code units.
std::vector<Utf16Range> protectedRanges(const icu::UnicodeString& text);

} // namespace wordmere
