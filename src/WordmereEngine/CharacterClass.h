#pragma once

#include <unicode/umachine.h>

namespace wordmere::unicode {

// The character classes of the engine. A character is classified by its first code point.

// Unicode Alphabetic.
bool isLetter(UChar32 c);
// Any Unicode numeric type: decimal, digit or numeric.
bool isNumber(UChar32 c);
bool isLetterOrNumber(UChar32 c);
// Unicode White_Space, line breaks included.
bool isWhitespace(UChar32 c);
// The tab and every character of general category Zs.
bool isHorizontalWhitespace(UChar32 c);
// U+000A to U+000D, U+0085, U+2028 and U+2029.
bool isLineBreak(UChar32 c);
// Unicode Uppercase.
bool isUppercase(UChar32 c);

} // namespace wordmere::unicode
