#pragma once

#include "WordmereEngine/UnicodeText.h"

#include <unicode/unistr.h>

#include <string>
#include <vector>

namespace wordmere::utf8_texts {

// UTF-8 in and out of the engine's UTF-16 strings, for the tests' expectations.
inline icu::UnicodeString u(const std::string& text)
{
    return unicode::fromUtf8(text);
}

inline std::string utf8(const icu::UnicodeString& text)
{
    return unicode::toUtf8(text);
}

inline std::vector<std::string> utf8(const std::vector<icu::UnicodeString>& texts)
{
    std::vector<std::string> result;
    for (const icu::UnicodeString& text : texts) {
        result.push_back(unicode::toUtf8(text));
    }
    return result;
}

} // namespace wordmere::utf8_texts
