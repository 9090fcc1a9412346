#pragma once

#include <unicode/unistr.h>

#include <string_view>

namespace wordmere::CommonWords {

// Frequent English words that sound-alike matching never replaces. Membership is tested with a match key,
// which for these lower-case ASCII words is the word itself.
bool contains(const icu::UnicodeString& key);
bool contains(std::string_view key);

} // namespace wordmere::CommonWords
