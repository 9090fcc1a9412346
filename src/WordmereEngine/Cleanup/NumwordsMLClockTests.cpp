#include "WordmereEngine/Cleanup/NumwordsMLClock.h"
#include "WordmereEngine/Cleanup/Utf8Texts.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace wordmere {
namespace {

using namespace utf8_texts;

struct NumwordsClockCase {
    std::string lang;
    std::string input;
    std::string expected;
};

void expectClock(std::initializer_list<NumwordsClockCase> cases)
{
    for (const NumwordsClockCase& c : cases) {
        SCOPED_TRACE(c.lang + ": " + c.input);
        EXPECT_EQ(utf8(NumwordsML::applyClock(u(c.input), c.lang)), c.expected);
    }
}

TEST(NumwordsMLClock, SwedishTimesTakeTheShortestHourAndRangeCheckedValues)
{
    expectClock({
        { "sv", "klockan fem och trettio", "kl. 05:30" },
        { "sv", "vi ses klockan tjugo och fem idag", "vi ses kl. 20:05 idag" },
        { "sv", "halv tre", "kl. 02:30" },
        { "sv", "halv ett", "kl. 00:30" },
        { "sv", "klockan halv fyra", "kl. 03:30" },
        { "sv", "Klockan fem", "klockan 5" },
        { "sv", "klockan noll", "klockan 0" },
        { "sv", "klockan tjugotre", "klockan 23" },
        { "sv", "klockan tjugofem", "klockan tjugofem" },
        { "sv", "klockan fem och sextio", "klockan fem och sextio" },
        { "sv", "klockan tjugofyra och fem", "klockan tjugofyra och fem" },
        { "sv", "halv tjugofyra", "halv tjugofyra" },
        { "sv", "halv noll", "halv noll" },
        { "sv", "klockan två", "klockan 2" },
        { "sv", "klockan två och tio", "kl. 02:10" },
        { "sv", "halv åtta", "kl. 07:30" },
    });
}

TEST(NumwordsMLClock, GermanTimesCheckOnlyTheHalfAndBareHour)
{
    expectClock({
        { "de", "um fünf Uhr dreißig", "um 05:30 Uhr" },
        { "de", "um fünfundzwanzig Uhr siebzig", "um 25:70 Uhr" },
        { "de", "um halb drei", "um 02:30 Uhr" },
        { "de", "Um halb drei", "Um 02:30 Uhr" },
        { "de", "halb drei", "02:30 Uhr" },
        { "de", "um drei Uhr", "um 3 Uhr" },
        { "de", "Um drei Uhr", "um 3 Uhr" },
        { "de", "um fünfundzwanzig Uhr", "um fünfundzwanzig Uhr" },
        { "de", "halb null", "halb null" },
        { "de", "halb vierundzwanzig", "halb vierundzwanzig" },
        { "de", "innerhalb zwei Wochen", "innerhalb zwei Wochen" },
        { "de", "deshalb drei", "deshalb drei" },
    });
}

TEST(NumwordsMLClock, SpanishTimesKeepTheArticleAsWritten)
{
    expectClock({
        { "es", "A las cinco y media", "A las 5:30" },
        { "es", "a la una y cuarto", "a la 1:15" },
        { "es", "a las veinticinco y media", "a las 25:30" },
        { "es", "a las cinco y veinte", "a las 5:20" },
        { "es", "a las cinco veinte", "a las 5:20" },
        { "es", "a las cinco y sesenta", "a las cinco y sesenta" },
        { "es", "a las cinco de la tarde", "a las 5 de la tarde" },
        { "es", "nos vemos a las cinco.", "nos vemos a las 5." },
        { "es", "a las cinco", "a las 5" },
        { "es", "a las cinco en punto", "a las 5 en punto" },
        { "es", "a las veinticinco.", "a las veinticinco." },
        { "es", "A LAS CINCO Y MEDIA", "A LAS 5:30" },
        { "es", "a las ocho hrs", "a las 8 hrs" },
        { "es", "a las cinco personas", "a las cinco personas" },
    });
}

TEST(NumwordsMLClock, FrenchTimesAreWrittenWithH)
{
    expectClock({
        { "fr", "à cinq heures et demie", "à 5h30" },
        { "fr", "À cinq heures et quart", "À 5h15" },
        { "fr", "à cinq heures vingt", "à 5h20" },
        { "fr", "à cinq heures soixante", "à 5h soixante" },
        { "fr", "a cinq heures", "a 5h" },
        { "fr", "à une heure", "à 1h" },
        { "fr", "à vingt-cinq heures", "à vingt-cinq heures" },
    });
}

TEST(NumwordsMLClock, PortugueseTimesNeedTheContractedPreposition)
{
    expectClock({
        { "pt", "às cinco e meia", "às 5:30" },
        { "pt", "Às cinco e quarto", "Às 5:15" },
        { "pt", "às cinco e vinte", "às 5:20" },
        { "pt", "às cinco da tarde", "às 5 da tarde" },
        { "pt", "à uma hora", "à 1 hora" },
        { "pt", "às oito em ponto", "às 8 em ponto" },
        { "pt", "às cinco e sessenta", "às cinco e sessenta" },
        { "pt", "as vinte e cinco pessoas", "as vinte e cinco pessoas" },
        { "pt", "de dez a trinta e dois", "de dez a trinta e dois" },
        { "pt", "de um a dois e meio quilos", "de um a dois e meio quilos" },
        { "pt", "as cinco e meia", "as cinco e meia" },
    });
}

// When the shortest hour leaves minutes that are no number, the hour takes the words up to a later connector.
TEST(NumwordsMLClock, HourAndMinutesSideBySideAreSplitWhereBothAreNumbers)
{
    expectClock({
        { "pt", "às vinte e duas e quinze", "às 22:15" },
        { "pt", "às vinte e dois e vinte", "às 22:20" },
        { "pt", "às vinte e três e quarenta e cinco", "às 23:45" },
        { "pt", "às vinte e vinte e cinco", "às 20:25" },
        { "es", "a las veinte y dos y diez", "a las 22:10" },
        { "sv", "klockan tjugo och tre och tio", "kl. 23:10" },
        { "sv", "klockan tjugo och fem", "kl. 20:05" },
        { "pt", "às vinte e duas e noventa", "às vinte e duas e noventa" },
        { "sv", "klockan tjugo och fyra och sextio", "klockan tjugo och fyra och sextio" },
        { "de", "um zwanzig Uhr zwei und zwanzig", "um 20:22 Uhr" },
    });
}

TEST(NumwordsMLClock, OtherCodesLeaveTheTextUnchanged)
{
    expectClock({
        { "en", "klockan fem och trettio", "klockan fem och trettio" },
        { "", "um halb drei", "um halb drei" },
        { "DE", "um halb drei", "um halb drei" },
        { "de", "", "" },
    });
}

} // namespace
} // namespace wordmere
