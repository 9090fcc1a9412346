#include "WordmereEngine/Cleanup/NumwordsMLCurrency.h"
#include "WordmereEngine/Cleanup/NumwordsMLDecimals.h"
#include "WordmereEngine/Cleanup/NumwordsMLMonthCase.h"
#include "WordmereEngine/Cleanup/NumwordsMLPercent.h"
#include "WordmereEngine/Cleanup/Utf8Texts.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace wordmere {
namespace {

using namespace utf8_texts;

using AmountPass = icu::UnicodeString (*)(const icu::UnicodeString&, std::string_view);

struct AmountCase {
    std::string lang;
    std::string input;
    std::string expected;
};

void expectAmountPass(AmountPass pass, std::initializer_list<AmountCase> cases)
{
    for (const AmountCase& c : cases) {
        SCOPED_TRACE(c.lang + ": " + c.input);
        EXPECT_EQ(utf8(pass(u(c.input), c.lang)), c.expected);
    }
}

TEST(NumwordsMLAmounts, WritesSpokenAmountsWithTheCurrencySymbol)
{
    expectAmountPass(NumwordsML::applyCurrency,
        {
            { "de", "zweihundert Euro", "200 €" },
            { "de", "zwei Euro", "2 €" },
            { "de", "Das kostet zweitausend euro.", "Das kostet 2.000 €." },
            { "sv", "trehundra kronor", "300 kr" },
            { "sv", "tusen kr", "1 000 kr" },
            { "es", "veinte dólares", "$20" },
            { "es", "dos mil euros", "2.000 €" },
            { "es", "veinte dolar", "veinte dolar" },
            { "pt", "cinco reais", "R$5" },
            { "pt", "mil reais", "R$1.000" },
            { "pt", "dez euros", "10 €" },
            { "fr", "deux mille euros", "2 000 €" },
            { "fr", "vingt-deux euros", "22 €" },
            { "fr", "quatre-vingt-dix euros", "90 €" },
            { "de", "achtzehn Euro", "18 €" },
            { "sv", "sextio kronor", "60 kr" },
            { "de", "zwanzig dreißig Euro", "zwanzig dreißig Euro" },
            { "de", "eins zwei Euro", "eins zwei Euro" },
            { "de", "zweihundert Eurozonen", "zweihundert Eurozonen" },
            { "de", "ein zwanzig Euro Schein", "ein 20 € Schein" },
            { "fr", "un dix euros", "un 10 €" },
            { "sv", "en hundra kronor", "100 kr" },
            { "de", "drei zwanzig Euro Scheine", "drei zwanzig Euro Scheine" },
        });
}

TEST(NumwordsMLAmounts, RegroupsAmountsInDigits)
{
    expectAmountPass(NumwordsML::applyCurrency,
        {
            { "de", "1000 Euro", "1.000 €" },
            { "de", "1.234,50 Euro", "1.234,50 €" },
            { "sv", "1234 kr", "1 234 kr" },
            { "sv", "1 234,50 kronor", "1 234,50 kr" },
            { "sv", "12 345 678 kronor", "12 345 678 kr" },
            { "es", "1500 dólares", "$1.500" },
            { "pt", "1.000,99 reais", "R$1.000,99" },
            { "fr", "2500 euros", "2 500 €" },
            { "de", "99999999999999999999 Euro", "99999999999999999999 Euro" },
        });
}

TEST(NumwordsMLAmounts, GroupsThousandsOnlyBeforeThreeDigits)
{
    expectAmountPass(NumwordsML::applyCurrency,
        {
            { "de", "1.5 Euro", "1.5 €" },
            { "de", "im Jahr 2024. 50 Euro", "im Jahr 2024. 50 €" },
            { "de", "Seite 3 20 Euro", "Seite 3 20 €" },
            { "sv", "1 2345 kr", "1 2 345 kr" },
            { "de", "1.234.567 Euro", "1.234.567 €" },
        });
}

// Each of these words can be cut into number words in 2^40 ways or more («achtzehn» or «acht» «zehn»,
// «sextio» or «sex» «tio», «quatre-vingt-dix» or «quatre» «vingt» «dix»); a search that tried every cut
// before failing on the last letter would not finish.
TEST(NumwordsMLAmounts, SearchesThatFailOnLongFusedWordsFinish)
{
    const auto repeated = [](const std::string& word, int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += word;
        }
        return text;
    };
    const std::string german = repeated("achtzehn", 40) + "x";
    const std::string swedish = repeated("sextio", 40) + "x";
    const std::string french = repeated("quatre-vingt-dix-", 40) + "x";
    expectAmountPass(NumwordsML::applyCurrency,
        {
            { "de", german + " Euro, zweihundert Euro", german + " Euro, 200 €" },
            { "sv", swedish + " kronor, tre kronor", swedish + " kronor, 3 kr" },
            { "fr", french + " euros, deux euros", french + " euros, 2 €" },
        });
    expectAmountPass(NumwordsML::applyPercent, { { "de", german + " Prozent", german + " Prozent" } });
}

TEST(NumwordsMLAmounts, WritesSpokenDecimals)
{
    expectAmountPass(NumwordsML::applyDecimals,
        {
            { "de", "drei komma eins vier", "3,14" },
            { "de", "null komma fünf", "0,5" },
            { "de", "tausend komma fünf", "1000,5" },
            { "sv", "tre komma fem", "3,5" },
            { "es", "tres coma catorce", "tres coma catorce" },
            { "es", "dos coma cinco", "2,5" },
            { "pt", "três vírgula cinco", "3,5" },
            { "fr", "trois virgule deux-cinq", "3,25" },
            { "de", "eins zwei komma drei", "eins zwei komma drei" },
            { "de", "Komma drei", "Komma drei" },
            { "en", "three komma five", "three komma five" },
        });
}

TEST(NumwordsMLAmounts, WritesPercentages)
{
    expectAmountPass(NumwordsML::applyPercent,
        {
            { "de", "fünfundzwanzig Prozent", "25 %" },
            { "de", "25 Prozent", "25 %" },
            { "de", "2,5 Prozent", "2,5 %" },
            { "de", "tausend Prozent", "1000 %" },
            { "fr", "vingt pour cent", "20 %" },
            { "fr", "vingt pourcent", "20 %" },
            { "es", "diez por ciento", "10 %" },
            { "pt", "trinta por cento", "30 %" },
            { "sv", "femtio procent", "50 %" },
            { "de", "zwanzig dreißig Prozent", "zwanzig dreißig Prozent" },
            { "de", "25 Prozentpunkte", "25 Prozentpunkte" },
            { "es", "un diez por ciento", "un 10 %" },
            { "es", "una veinte por ciento", "una 20 %" },
            { "pt", "um vinte por cento", "um 20 %" },
            { "es", "un por ciento", "1 %" },
            { "de", "drei zwanzig Prozent", "drei zwanzig Prozent" },
            { "es", "un y veinte por ciento", "un y veinte por ciento" },
        });
}

TEST(NumwordsMLAmounts, WritesMonthNamesInTheLanguagesCase)
{
    expectAmountPass(NumwordsML::normalizeMonthCase,
        {
            { "de", "im mai", "im Mai" },
            { "de", "im MÄRZ und im dezember", "im März und im Dezember" },
            { "sv", "i Maj", "i maj" },
            { "fr", "en Janvier", "en janvier" },
            { "es", "en Setiembre", "en setiembre" },
            { "pt", "em MARÇO", "em março" },
        });
}

TEST(NumwordsMLAmounts, LeavesWordsThatOnlyContainAMonthAsWritten)
{
    expectAmountPass(NumwordsML::normalizeMonthCase,
        {
            { "fr", "Maintenant", "Maintenant" },
            { "fr", "Maison", "Maison" },
            { "pt", "Maior", "Maior" },
            { "es", "Mayor", "Mayor" },
            { "de", "Junior", "Junior" },
            { "sv", "Junior", "Junior" },
            { "de", "Email", "Email" },
            { "de", "Domain", "Domain" },
            { "fr", "Domain", "Domain" },
        });
}

TEST(NumwordsMLAmounts, LeaveTextsOfOtherLanguagesUnchanged)
{
    const std::string text = "zweihundert Euro, 25 Prozent, drei komma eins, im mai";
    for (const char* lang : { "en", "", "EN", "it" }) {
        SCOPED_TRACE(lang);
        for (AmountPass pass : { NumwordsML::applyCurrency, NumwordsML::applyDecimals,
                 NumwordsML::applyPercent, NumwordsML::normalizeMonthCase }) {
            EXPECT_EQ(utf8(pass(u(text), lang)), text);
        }
    }
}

} // namespace
} // namespace wordmere
