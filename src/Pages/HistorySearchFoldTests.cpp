#include "Pages/HistorySearchFold.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <string>

namespace tessary {
namespace {

// Every ASCII character but NUL, in order.
std::string historyFoldAscii()
{
    std::string text;
    for (int c = 1; c < 0x80; ++c) {
        text.push_back(static_cast<char>(c));
    }
    return text;
}

std::u16string historyFoldByIcu(const std::string& text, std::uint32_t options)
{
    icu::UnicodeString folded = icu::UnicodeString::fromUTF8(text);
    folded.foldCase(options);
    return std::u16string(
        reinterpret_cast<const char16_t*>(folded.getBuffer()), static_cast<std::size_t>(folded.length()));
}

TEST(HistorySearchFoldTest, AsciiTextFoldsAsIcusFullCaseFoldingDoes)
{
    std::string ascii = historyFoldAscii();
    for (const char* locale : { "en_US", "de_DE", "fr_FR" }) {
        SCOPED_TRACE(locale);
        EXPECT_EQ(HistorySearchFold::fold(ascii, icu::Locale(locale)),
            historyFoldByIcu(ascii, U_FOLD_CASE_DEFAULT));
        // The same text with a character that takes the path through ICU folds alike before it.
        EXPECT_EQ(HistorySearchFold::fold(ascii + "\u00C9", icu::Locale(locale)),
            historyFoldByIcu(ascii, U_FOLD_CASE_DEFAULT) + u"e");
    }
    for (const char* locale : { "tr_TR", "az_AZ" }) {
        SCOPED_TRACE(locale);
        std::u16string folded = HistorySearchFold::fold(ascii, icu::Locale(locale));
        EXPECT_EQ(folded, historyFoldByIcu(ascii, U_FOLD_CASE_EXCLUDE_SPECIAL_I));
        EXPECT_NE(folded.find(u'\u0131'), std::u16string::npos);
    }
}

} // namespace
} // namespace tessary
