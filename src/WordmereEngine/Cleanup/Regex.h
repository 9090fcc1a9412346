#pragma once

#include "WordmereEngine/Cleanup/RegexMatch.h"
#include "WordmereEngine/Cleanup/RegexOptions.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace wordmere {

// A compiled ICU regular expression. Immutable and safe to share between threads: every search makes a
// matcher of its own. Searches return nothing when the matcher fails (its backtracking stack limit), so that
// a caller can leave its input unchanged rather than act on part of the matches.
class Regex {
public:
    // The compiled pattern, or nothing when it does not compile.
    static std::optional<Regex> compile(
        const icu::UnicodeString& pattern, RegexOptions options = RegexOptions::none);

    // A pattern that matches the text literally, every character standing for itself.
    static icu::UnicodeString escapedPattern(const icu::UnicodeString& text);
    // A replacement template that produces the text literally ("\" and "$" quoted).
    static icu::UnicodeString escapedTemplate(const icu::UnicodeString& text);

    // Every match over the whole text, left to right, each search resuming after the previous match.
    std::optional<std::vector<RegexMatch>> allMatches(const icu::UnicodeString& text) const;
    // The first match, as a list of none or one.
    std::optional<std::vector<RegexMatch>> firstMatch(const icu::UnicodeString& text) const;

    const icu::UnicodeString& pattern() const { return pattern_; }

private:
    Regex(icu::UnicodeString pattern, std::shared_ptr<const icu::RegexPattern> compiled);

    std::optional<std::vector<RegexMatch>> matches(const icu::UnicodeString& text, std::size_t limit) const;

    icu::UnicodeString pattern_;
    std::shared_ptr<const icu::RegexPattern> compiled_;
};

} // namespace wordmere
