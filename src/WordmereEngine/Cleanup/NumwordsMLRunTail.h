#pragma once

#include <unicode/unistr.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace wordmere::NumwordsML {

// The amount of a run of number words before a currency or percent word: the run's value, or, when the run
// begins with an article that is no part of the number («un diez por ciento», «ein zwanzig Euro Schein»),
// the value of the words after the article, the article and the white space after it kept as written in
// `lead`.
struct RunTail {
    icu::UnicodeString lead;
    std::int64_t value;
};

// Nothing when neither the run nor the words after its article have a value.
std::optional<RunTail> runTail(const icu::UnicodeString& run, std::string_view lang);

} // namespace wordmere::NumwordsML
