#include "WordmereEngine/Cleanup/NumwordsMLDates.h"
#include "WordmereEngine/Cleanup/NumwordsMLOrdinals.h"
#include "WordmereEngine/Cleanup/Utf8Texts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

namespace wordmere {
namespace {

using namespace utf8_texts;

struct NumwordsDateCase {
    std::string lang;
    std::string input;
    std::string expected;
};

void expectDates(std::initializer_list<NumwordsDateCase> cases)
{
    for (const NumwordsDateCase& c : cases) {
        SCOPED_TRACE(c.lang + ": " + c.input);
        EXPECT_EQ(utf8(NumwordsML::applyDates(u(c.input), c.lang)), c.expected);
    }
}

TEST(NumwordsMLDates, SwedishOrdinalsBeforeAMonthOrAfterAWeekday)
{
    expectDates({
        { "sv", "den femte maj", "den 5 maj" },
        { "sv", "den femte  maj", "den 5 maj" },
        { "sv", "Den Femte Maj", "Den 5 Maj" },
        { "sv", "femte maj", "5 maj" },
        { "sv", "tjugofjärde december", "24 december" },
        { "sv", "den trettioförsta mars", "den 31 mars" },
        { "sv", "fredag den femte", "fredag den 5" },
        { "sv", "lördag sjätte", "lördag 6" },
        { "sv", "den fjärde juli", "den 4 juli" },
        { "sv", "den åttonde maj", "den 8 maj" },
        { "sv", "tjugoåttonde maj", "28 maj" },
        { "sv", "måndag den femte", "måndag den 5" },
        { "sv", "den femte", "den femte" },
    });
}

TEST(NumwordsMLDates, GermanOrdinalsAreAnyWordWithADayValue)
{
    expectDates({
        { "de", "am fünften Mai", "am 5. Mai" },
        { "de", "am ersten  Mai", "am 1. Mai" },
        { "de", "den einundzwanzigsten März", "den 21. März" },
        { "de", "am dreißigsten Mai", "am 30. Mai" },
        { "de", "dem siebenten Juni", "dem 7. Juni" },
        { "de", "Montag den fünften", "Montag den 5." },
        { "de", "Montag den fünften.", "Montag den 5." },
        { "de", "Bis Montag den fünften. Dann", "Bis Montag den 5. Dann" },
        { "de", "Freitag, dem dritten", "Freitag, dem dritten" },
        { "de", "am hundertsten Mai", "am hundertsten Mai" },
        { "de", "am schönen Mai", "am schönen Mai" },
        { "de", "Montag, den fünften", "Montag, den fünften" },
    });
}

TEST(NumwordsMLDates, RomanceDayNumbersBeforeAMonth)
{
    expectDates({
        { "es", "el primero de mayo", "el 1 de mayo" },
        { "es", "el treinta y uno de diciembre", "el 31 de diciembre" },
        { "es", "Día cinco de  mayo", "Día 5 de  mayo" },
        { "es", "el treinta y dos de enero", "el treinta y dos de enero" },
        { "es", "el cero de enero", "el cero de enero" },
        { "fr", "le premier mai", "le 1er mai" },
        { "fr", "le quinze août", "le 15 août" },
        { "fr", "du vingt-deux juin", "du 22 juin" },
        { "pt", "o vinte e cinco de dezembro", "o 25 de dezembro" },
        { "pt", "dia primeiro de maio", "dia 1 de maio" },
        { "pt", "o trinta e dois de maio", "o trinta e dois de maio" },
    });
}

TEST(NumwordsMLDates, OtherCodesLeaveTheTextUnchanged)
{
    expectDates({
        { "en", "den femte maj", "den femte maj" },
        { "it", "el primero de mayo", "el primero de mayo" },
        { "", "am fünften Mai", "am fünften Mai" },
    });
}

TEST(NumwordsMLOrdinals, GermanOrdinalValueTriesTheEndingsInOrder)
{
    const struct {
        const char* word;
        std::optional<std::int64_t> value;
    } cases[] = {
        { "fünften", 5 },
        { "Siebte", 7 },
        { "einundzwanzigsten", 21 },
        { "einunddreißigsten", 31 },
        { "zweiundzwanzigste", 22 },
        { "dreißigsten", 30 },
        { "hundertsten", std::nullopt },
        { "zweiunddreißigsten", std::nullopt },
        { "schönen", std::nullopt },
        { "ste", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(NumwordsML::deOrdinalValue(u(c.word)), c.value);
    }
}

TEST(NumwordsMLOrdinals, TablesHoldEveryDay)
{
    EXPECT_EQ(NumwordsML::svOrd().size(), 31U);
    EXPECT_EQ(NumwordsML::deOrd().size(), 44U);
    EXPECT_EQ(NumwordsML::svOrd().at(u"trettioforsta"), 31);
    EXPECT_EQ(NumwordsML::deOrd().at(u"siebenten"), 7);
}

} // namespace
} // namespace wordmere
