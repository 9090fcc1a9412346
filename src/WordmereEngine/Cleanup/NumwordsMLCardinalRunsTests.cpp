#include "WordmereEngine/Cleanup/NumwordsMLCardinalRuns.h"
#include "WordmereEngine/Cleanup/NumwordsMLLexicon.h"
#include "WordmereEngine/Cleanup/Utf8Texts.h"

#include <gtest/gtest.h>

#include <string>

namespace wordmere {
namespace {

using namespace utf8_texts;

struct CardinalRunCase {
    std::string lang;
    std::string input;
    std::string expected;
};

// The pass with the language's own thousands separator.
std::string cardinalRuns(const std::string& lang, const std::string& text)
{
    const icu::UnicodeString* separator = NumwordsML::sep(lang);
    return utf8(
        NumwordsML::digitizeCardinalRuns(u(text), lang, separator ? *separator : icu::UnicodeString()));
}

void expectCardinalRuns(std::initializer_list<CardinalRunCase> cases)
{
    for (const CardinalRunCase& c : cases) {
        SCOPED_TRACE(c.lang + ": " + c.input);
        EXPECT_EQ(cardinalRuns(c.lang, c.input), c.expected);
    }
}

TEST(NumwordsMLCardinalRuns, WritesRunsOfNumberWordsAsDigits)
{
    expectCardinalRuns({
        { "de", "zweihundertdreiundzwanzig Äpfel", "223 Äpfel" },
        { "de", "Zwei Hundert", "200" },
        { "de", "drei Millionen", "3.000.000" },
        { "sv", "tre miljoner", "3 000 000" },
        { "fr", "trois mille", "3 000" },
        { "sv", "ettusen", "1 000" },
        { "sv", "hundra och fem", "105" },
        { "de", "tausend", "1.000" },
        { "de", "zweitausendeinhundert", "2.100" },
        { "es", "tres mil quinientos", "3.500" },
        { "fr", "quatre-vingt-dix-sept", "97" },
        { "fr", "vingt-deux", "22" },
        { "fr", "vingt et un", "21" },
        { "fr", "vingt-et-un", "21" },
        { "fr", "deux cents", "200" },
        { "pt", "duzentos e cinquenta", "250" },
        { "pt", "Três mil e duzentos reais", "3.200 reais" },
        { "de", "sechzehn", "16" },
        { "de", "ein hundert", "100" },
        { "de", "Es kostet einundsechzig", "Es kostet 61" },
    });
}

TEST(NumwordsMLCardinalRuns, WritesYearsWithoutSeparator)
{
    expectCardinalRuns({
        { "sv", "tvåtusen tjugofyra", "2024" },
        { "de", "zweitausend", "2000" },
        { "de", "neunzehnhundertneunzig", "1990" },
        { "es", "mil novecientos noventa y nueve", "1999" },
        { "de", "tausendvierhundertneunundneunzig", "1.499" },
        { "de", "tausendfünfhundert", "1500" },
        { "de", "zweitausendneunundneunzig", "2099" },
        { "de", "zweitausendeinhundert", "2.100" },
    });
}

TEST(NumwordsMLCardinalRuns, KeepsLoneSmallNumbersAndArticlesAsWords)
{
    expectCardinalRuns({
        { "de", "zwei", "zwei" },
        { "de", "fünfzehn", "fünfzehn" },
        { "de", "ein Haus", "ein Haus" },
        { "sv", "en bil och ett hus", "en bil och ett hus" },
        { "es", "una casa", "una casa" },
        { "pt", "um carro", "um carro" },
        { "fr", "une fois", "une fois" },
    });
}

TEST(NumwordsMLCardinalRuns, EndsRunsAtPunctuationLineBreaksAndNoBreakSpaces)
{
    expectCardinalRuns({
        { "de", "zwei, drei", "zwei, drei" },
        { "de", "zwanzig und mehr", "20 und mehr" },
        { "de", "zwanzig\tdrei", "23" },
        { "de", "zwanzig\u00a0drei", "20\u00a0drei" },
        { "de", "zwanzig\ndrei", "20\ndrei" },
        { "de", "zwanzig dreißig", "zwanzig 30" },
        { "fr", "soixante et onze", "soixante et onze" },
        { "fr", "soixante et onze pour cent", "soixante et onze pour cent" },
        { "es", "por ciento", "por ciento" },
        { "pt", "Por cento", "Por cento" },
        { "es", "por doscientos", "por 200" },
        { "fr", "cent euros", "100 euros" },
    });
}

TEST(NumwordsMLCardinalRuns, KeepsSpokenDigitSequencesAsWritten)
{
    expectCardinalRuns({
        { "de", "null sieben eins eins", "null sieben eins eins" },
        { "de", "eins zwei", "eins zwei" },
        { "es", "dos y tres", "dos y tres" },
        { "sv", "fri entré", "fri entré" },
        { "fr", "vingt trois", "23" },
        { "de", "zwei und zwanzig", "22" },
        { "de", "drei tausend zwei", "3.002" },
        { "de", "hundertdrei", "103" },
        { "de", "Es kostet einsechzig", "Es kostet einsechzig" },
        { "de", "zehneins", "zehneins" },
        { "de", "zwölf eine", "zwölf eine" },
        { "fr", "quatorze un", "quatorze un" },
        { "de", "zweihundert dreihundert", "zweihundert 300" },
        { "de", "drei zwanzig Euro Scheine", "drei 20 Euro Scheine" },
        { "es", "un diez", "un diez" },
        { "fr", "quatre vingt", "80" },
        { "fr", "quatre vingt dix sept", "97" },
        { "fr", "soixante dix", "70" },
        { "fr", "quatre vingt-deux", "82" },
    });
}

TEST(NumwordsMLCardinalRuns, LeavesChainsOfHundredsAsWritten)
{
    std::string twelve;
    for (int i = 0; i < 12; ++i) {
        twelve += i == 0 ? "hundert" : " hundert";
    }
    // No run of two or more hundreds is a number; the last word alone is.
    EXPECT_EQ(cardinalRuns("de", twelve), twelve.substr(0, twelve.size() - 7) + "100");
    const std::string fused = "hunderthunderthunderthunderthunderthunderthunderthunderthunderthundert";
    EXPECT_EQ(cardinalRuns("de", fused + " Leute"), fused + " Leute");
    EXPECT_EQ(cardinalRuns("de", "hunderthunderthunderthunderthundertmilliarden Sterne"),
        "hunderthunderthunderthunderthundertmilliarden Sterne");
}

TEST(NumwordsMLCardinalRuns, LeavesTextsOfOtherLanguagesUnchanged)
{
    for (const char* lang : { "en", "", "EN", "it", "De" }) {
        SCOPED_TRACE(lang);
        EXPECT_EQ(utf8(NumwordsML::digitizeCardinalRuns(u"zweihundert Euro, vingt-deux", lang, u".")),
            "zweihundert Euro, vingt-deux");
    }
    expectCardinalRuns({
        { "de", "", "" },
        { "de", "123 !", "123 !" },
    });
}

} // namespace
} // namespace wordmere
