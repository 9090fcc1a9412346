#include "Pages/HistorySearchFold.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstring>

namespace tessary::HistorySearchFold {

namespace {

bool historyTurkic(const icu::Locale& locale)
{
    const char* language = locale.getLanguage();
    return std::strcmp(language, "tr") == 0 || std::strcmp(language, "az") == 0;
}

bool historyAscii(std::string_view utf8)
{
    return std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Outside the Turkic rules, full case folding maps only A to Z within ASCII, and ASCII has nothing to
// decompose and no marks, so most dictations fold without the round trip through ICU.
std::u16string historyAsciiFold(std::string_view utf8)
{
    std::u16string folded(utf8.size(), u'\0');
    std::transform(utf8.begin(), utf8.end(), folded.begin(),
        [](char c) { return static_cast<char16_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return folded;
}

} // namespace

std::u16string fold(std::string_view utf8, const icu::Locale& locale)
{
    bool turkic = historyTurkic(locale);
    if (!turkic && historyAscii(utf8)) {
        return historyAsciiFold(utf8);
    }
    icu::UnicodeString text
        = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
    text.foldCase(turkic ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* decompose = icu::Normalizer2::getNFDInstance(status);
    if (U_SUCCESS(status)) {
        icu::UnicodeString decomposed = decompose->normalize(text, status);
        if (U_SUCCESS(status)) {
            text = std::move(decomposed);
        }
    }
    std::u16string folded;
    folded.reserve(static_cast<std::size_t>(text.length()));
    for (std::int32_t index = 0; index < text.length();) {
        UChar32 point = text.char32At(index);
        std::int32_t units = U16_LENGTH(point);
        if (u_charType(point) != U_NON_SPACING_MARK) {
            folded.append(
                reinterpret_cast<const char16_t*>(text.getBuffer()) + index, static_cast<std::size_t>(units));
        }
        index += units;
    }
    return folded;
}

} // namespace tessary::HistorySearchFold
