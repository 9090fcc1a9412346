#pragma once

#include "WordmereEngine/Cleanup/Regex.h"
#include "WordmereEngine/Cleanup/RegexOptions.h"

#include <unicode/unistr.h>

#include <optional>
#include <vector>

namespace wordmere {

// One of the engine's own patterns, compiled once and read by every thread. Held as a function-local static,
// it compiles on first use. A pattern that does not compile leaves no regex, so its step passes its input on,
// and is recorded in failures() for the tests to see.
class FixedRegex {
public:
    explicit FixedRegex(const icu::UnicodeString& pattern, RegexOptions options = RegexOptions::none);

    const std::optional<Regex>& regex() const { return regex_; }

    // The fixed patterns of this process that did not compile, in the order they were tried.
    static std::vector<icu::UnicodeString> failures();

private:
    std::optional<Regex> regex_;
};

} // namespace wordmere
