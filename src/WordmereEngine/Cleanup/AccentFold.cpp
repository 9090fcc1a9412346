#include "WordmereEngine/Cleanup/AccentFold.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include <array>

namespace wordmere::AccentFold {

namespace {

struct AccentFoldRow {
    UChar32 letter;
    const char16_t* plain;
};

constexpr std::array<AccentFoldRow, 38> accentFoldTable { {
    { U'å', u"a" },
    { U'ä', u"a" },
    { U'ö', u"o" },
    { U'á', u"a" },
    { U'à', u"a" },
    { U'â', u"a" },
    { U'ã', u"a" },
    { U'é', u"e" },
    { U'è', u"e" },
    { U'ê', u"e" },
    { U'ë', u"e" },
    { U'í', u"i" },
    { U'ì', u"i" },
    { U'î', u"i" },
    { U'ï', u"i" },
    { U'ó', u"o" },
    { U'ò', u"o" },
    { U'ô', u"o" },
    { U'õ', u"o" },
    { U'ø', u"o" },
    { U'ú', u"u" },
    { U'ù', u"u" },
    { U'û', u"u" },
    { U'ü', u"u" },
    { U'ñ', u"n" },
    { U'ç', u"c" },
    { U'ß', u"s" },
    { U'œ', u"oe" },
    { U'æ', u"ae" },
    { U'ý', u"y" },
    { U'ÿ', u"y" },
    { U'Å', u"a" },
    { U'Ä', u"a" },
    { U'Ö', u"o" },
    { U'É', u"e" },
    { U'Ø', u"o" },
    { U'Ü', u"u" },
    { U'Ñ', u"n" },
} };

const char16_t* accentFoldPlain(UChar32 c)
{
    for (const AccentFoldRow& row : accentFoldTable) {
        if (row.letter == c) {
            return row.plain;
        }
    }
    return nullptr;
}

// Whether the code point continues the character before it (a combining mark, a joiner).
bool accentFoldExtends(UChar32 c)
{
    const auto kind = UGraphemeClusterBreak(u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK));
    return kind == U_GCB_EXTEND || kind == U_GCB_SPACING_MARK || kind == U_GCB_ZWJ;
}

icu::UnicodeString accentFoldComposed(const icu::UnicodeString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || nfc == nullptr || nfc->isNormalized(text, status) || U_FAILURE(status)) {
        return text;
    }
    status = U_ZERO_ERROR;
    icu::UnicodeString result = nfc->normalize(text, status);
    return U_SUCCESS(status) ? result : text;
}

} // namespace

icu::UnicodeString fold(const icu::UnicodeString& text)
{
    const icu::UnicodeString source = accentFoldComposed(text);
    icu::UnicodeString result;
    for (std::int32_t i = 0; i < source.length();) {
        const UChar32 c = source.char32At(i);
        const std::int32_t next = source.moveIndex32(i, 1);
        const char16_t* plain = c < 0x80 ? nullptr : accentFoldPlain(c);
        if (plain != nullptr && (next >= source.length() || !accentFoldExtends(source.char32At(next)))) {
            result.append(plain);
        } else {
            result.append(c);
        }
        i = next;
    }
    result.toLower(icu::Locale::getRoot());
    return result;
}

} // namespace wordmere::AccentFold
