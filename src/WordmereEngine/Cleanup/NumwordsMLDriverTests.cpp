#include "WordmereEngine/Cleanup/NumwordsML.h"
#include "WordmereEngine/Cleanup/Utf8Texts.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace wordmere {
namespace {

using namespace utf8_texts;

struct NumwordsDriverCase {
    std::string lang;
    std::string input;
    std::string expected;
};

void expectDigitized(std::initializer_list<NumwordsDriverCase> cases)
{
    for (const NumwordsDriverCase& c : cases) {
        SCOPED_TRACE(c.lang + ": " + c.input);
        EXPECT_EQ(utf8(NumwordsML::digitizeNumbers(u(c.input), c.lang)), c.expected);
    }
}

TEST(NumwordsMLDriver, StructuredFormsAreReadBeforePlainNumbers)
{
    expectDigitized({
        { "de", "am fünften Mai um halb drei", "am 5. Mai um 02:30 Uhr" },
        { "de", "im mai zahlen wir zweihundertdreiundzwanzig Euro", "im Mai zahlen wir 223 €" },
        { "de", "drei komma fünf Prozent", "3,5 %" },
        { "de", "zweihundert Euro", "200 €" },
        { "sv", "klockan fem och trettio den femte maj", "kl. 05:30 den 5 maj" },
        { "sv", "trehundra kronor", "300 kr" },
        { "es", "el primero de Mayo a las cinco y media", "el 1 de mayo a las 5:30" },
        { "fr", "le premier mai à cinq heures et demie", "le 1er mai à 5h30" },
        { "pt", "o vinte e cinco de dezembro às cinco e meia", "o 25 de dezembro às 5:30" },
    });
}

TEST(NumwordsMLDriver, DecimalAmountsKeepTheirDecimals)
{
    expectDigitized({
        { "de", "zwei komma fünf Euro", "2,5 €" },
        { "es", "tres coma cinco euros", "3,5 €" },
        { "sv", "tre komma fem kronor", "3,5 kr" },
        { "pt", "dois vírgula cinco reais", "R$2,5" },
    });
}

TEST(NumwordsMLDriver, PortugueseArticlesAreNoTimes)
{
    expectDigitized({
        { "pt", "as vinte e cinco pessoas", "as 25 pessoas" },
        { "pt", "de dez a trinta e dois", "de dez a 32" },
        { "pt", "de um a dois e meio quilos", "de um a dois e meio quilos" },
        { "pt", "às cinco e meia", "às 5:30" },
        { "pt", "às cinco e vinte", "às 5:20" },
        { "pt", "às cinco da tarde", "às 5 da tarde" },
    });
}

// Words that a round leaves beside digits are read no differently by the next round, and the steps run until
// nothing changes: what the driver gives, it gives back unchanged.
TEST(NumwordsMLDriver, DigitizingTwiceEqualsDigitizingOnce)
{
    const NumwordsDriverCase cases[] = {
        { "de", "zweiundzwanzig fünfhundertneunzig", "zweiundzwanzig 590" },
        { "de", "zwanzig dreißig", "zwanzig 30" },
        { "de", "neunundsechzig sieben sechstausendachthundertvierundachtzig Prozent",
            "neunundsechzig sieben 6.884 %" },
        { "de", "vier Uhr zwölf eine achttausend Euro", "vier Uhr zwölf eine 8.000 €" },
        { "es", "noventa y siete quinientos cuarenta y tres", "noventa y siete 543" },
        { "sv", "åttiotvå och tvåhundraarton", "82 och 218" },
        { "pt", "às vinte e dois e vinte", "às 22:20" },
        { "fr", "cent quatorze vingt-trois", "cent quatorze 23" },
    };
    for (const NumwordsDriverCase& c : cases) {
        SCOPED_TRACE(c.lang + ": " + c.input);
        const icu::UnicodeString once = NumwordsML::digitizeNumbers(u(c.input), c.lang);
        EXPECT_EQ(utf8(once), c.expected);
        EXPECT_EQ(utf8(NumwordsML::digitizeNumbers(once, c.lang)), c.expected);
    }
}

TEST(NumwordsMLDriver, OtherCodesAndEmptyTextsComeBackUnchanged)
{
    expectDigitized({
        { "en", "zweihundert Euro", "zweihundert Euro" },
        { "EN", "twenty five", "twenty five" },
        { "it", "venti euro", "venti euro" },
        { "", "zweihundert Euro", "zweihundert Euro" },
        { "DE", "zweihundert Euro", "zweihundert Euro" },
        { "de", "", "" },
    });
}

} // namespace
} // namespace wordmere
