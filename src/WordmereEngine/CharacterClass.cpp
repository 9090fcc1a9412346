#include "WordmereEngine/CharacterClass.h"

#include <unicode/uchar.h>

namespace wordmere::unicode {

namespace {

bool isAsciiLetter(UChar32 c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

bool isLetter(UChar32 c)
{
    if (c < 0x80) {
        return isAsciiLetter(c);
    }
    return u_hasBinaryProperty(c, UCHAR_ALPHABETIC);
}

bool isNumber(UChar32 c)
{
    if (c < 0x80) {
        return c >= '0' && c <= '9';
    }
    return u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isLetterOrNumber(UChar32 c)
{
    return isLetter(c) || isNumber(c);
}

bool isWhitespace(UChar32 c)
{
    if (c < 0x80) {
        return c == ' ' || (c >= 0x09 && c <= 0x0D);
    }
    return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE);
}

bool isHorizontalWhitespace(UChar32 c)
{
    if (c < 0x80) {
        return c == ' ' || c == '\t';
    }
    return u_charType(c) == U_SPACE_SEPARATOR;
}

bool isLineBreak(UChar32 c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isUppercase(UChar32 c)
{
    if (c < 0x80) {
        return c >= 'A' && c <= 'Z';
    }
    return u_hasBinaryProperty(c, UCHAR_UPPERCASE);
}

} // namespace wordmere::unicode
