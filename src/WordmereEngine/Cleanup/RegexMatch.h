#pragma once

#include "WordmereEngine/Utf16Range.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace wordmere {

// One match of a pattern in a text: the range of the whole match (group 0) and of each capture group, in
// UTF-16 units of the searched text. A group that did not take part in the match has no range and reads as
// "".
class RegexMatch {
public:
    RegexMatch(icu::UnicodeString subject, std::vector<std::optional<Utf16Range>> groups,
        std::shared_ptr<const icu::RegexPattern> pattern);

    Utf16Range range() const { return *groups_.front(); }
    icu::UnicodeString text() const { return group(0); }

    // The number of capture groups of the pattern, group 0 not counted.
    std::int32_t groupCount() const { return std::int32_t(groups_.size()) - 1; }
    std::optional<Utf16Range> groupRange(std::int32_t group) const;
    // The range of the group of that name; nothing when the pattern has no such group or it did not take
    // part.
    std::optional<Utf16Range> groupRange(const icu::UnicodeString& name) const;
    icu::UnicodeString group(std::int32_t group) const;
    // The group of that name; "" when the pattern has no such group or it did not take part.
    icu::UnicodeString group(const icu::UnicodeString& name) const;
    // Group 0 first, then every capture group in the order of its opening parenthesis.
    std::vector<icu::UnicodeString> groups() const;

private:
    icu::UnicodeString subject_;
    std::vector<std::optional<Utf16Range>> groups_;
    std::shared_ptr<const icu::RegexPattern> pattern_;
};

} // namespace wordmere
