#pragma once

#include "WordmereEngine/Utf16Range.h"

#include <unicode/unistr.h>

#include <vector>

namespace wordmere {

// Finds links in text so that correction leaves them alone. A link is one of:
//   - a URL with a scheme: letters, digits, '+', '.' or '-' after a letter, then "://" and more
//     (https://example.com/a, ftp://host, app+x://open);
//   - a mailto: address (mailto:ana@example.com);
//   - a host beginning with "www." (www.example.com/path);
//   - a bare host name whose last label is a known top-level domain, with an optional port, path, query
//     or fragment (example.com, docs.example.io:8080/x?y=1).
// A link runs to the next whitespace, angle bracket or double quote; trailing punctuation that ends a
// sentence, and a closing bracket without its opening one, are not part of it.
class LinkDetector {
public:
    // The ranges of the links in the text, in order, in UTF-16 code units.
    std::vector<Utf16Range> links(const icu::UnicodeString& text) const;
};

} // namespace wordmere
