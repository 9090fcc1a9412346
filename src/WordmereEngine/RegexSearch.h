#pragma once

#include "WordmereEngine/Utf16Range.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>
#include <string_view>
#include <vector>

namespace wordmere {

// Compiles a fixed ICU regular expression once; a pattern that does not compile is a programming error.
std::unique_ptr<const icu::RegexPattern> compilePattern(std::u16string_view pattern, uint32_t flags = 0);

// The ranges of every match of the pattern in the text, in order.
std::vector<Utf16Range> matchRanges(const icu::RegexPattern& pattern, const icu::UnicodeString& text);

// Whether the whole text matches the pattern.
bool matchesWhole(const icu::RegexPattern& pattern, const icu::UnicodeString& text);

} // namespace wordmere
