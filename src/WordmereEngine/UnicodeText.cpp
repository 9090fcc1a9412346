#include "WordmereEngine/UnicodeText.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include <stdexcept>

namespace wordmere::unicode {

namespace {

const icu::Normalizer2& normalizer(const icu::Normalizer2* (*instance)(UErrorCode&))
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* result = instance(status);
    if (U_FAILURE(status) || result == nullptr) {
        throw std::runtime_error("ICU normalisation data is missing");
    }
    return *result;
}

const icu::Normalizer2& nfc()
{
    static const icu::Normalizer2& instance = normalizer(&icu::Normalizer2::getNFCInstance);
    return instance;
}

const icu::Normalizer2& nfd()
{
    static const icu::Normalizer2& instance = normalizer(&icu::Normalizer2::getNFDInstance);
    return instance;
}

} // namespace

icu::UnicodeString fromUtf8(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), std::int32_t(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text)
{
    std::string result;
    text.toUTF8String(result);
    return result;
}

icu::UnicodeString composed(const icu::UnicodeString& text)
{
    if (isAscii(text)) {
        return text;
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString result = nfc().normalize(text, status);
    return U_SUCCESS(status) ? result : text;
}

icu::UnicodeString lowercased(const icu::UnicodeString& text)
{
    icu::UnicodeString result(text);
    result.toLower(icu::Locale::getRoot());
    return result;
}

icu::UnicodeString uppercased(const icu::UnicodeString& text)
{
    icu::UnicodeString result(text);
    result.toUpper(icu::Locale::getRoot());
    return result;
}

icu::UnicodeString caseFolded(const icu::UnicodeString& text)
{
    icu::UnicodeString result(text);
    result.foldCase(U_FOLD_CASE_DEFAULT);
    return result;
}

icu::UnicodeString withoutDiacritics(const icu::UnicodeString& text)
{
    if (isAscii(text)) {
        return text;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString decomposed = nfd().normalize(text, status);
    if (U_FAILURE(status)) {
        return text;
    }
    icu::UnicodeString result;
    for (std::int32_t i = 0; i < decomposed.length(); i = decomposed.moveIndex32(i, 1)) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK) {
            result.append(c);
        }
    }
    return result;
}

bool isAscii(const icu::UnicodeString& text)
{
    const char16_t* units = text.getBuffer();
    for (std::int32_t i = 0; i < text.length(); ++i) {
        if (units[i] >= 0x80) {
            return false;
        }
    }
    return true;
}

} // namespace wordmere::unicode
