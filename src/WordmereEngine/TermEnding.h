#pragma once

#include <unicode/unistr.h>

namespace wordmere {

// How a term's canonical spelling ends: the punctuation after its last letter or number (the "." of
// Acme Inc., the "!" of Yahoo!), and the number it ends in (the 11 of Windows 11, the 3 of Web3), as
// ASCII digits with their grouping. A canonical that ends in punctuation ends in no number.
struct TermEnding {
    icu::UnicodeString punctuation;
    icu::UnicodeString number;
};

TermEnding termEnding(const icu::UnicodeString& canonical);

} // namespace wordmere
