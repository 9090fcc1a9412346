#include "WordmereEngine/LangID.h"

#include <gtest/gtest.h>

namespace wordmere {
namespace {

struct LanguageCase {
    const char* text;
    const char* language;
    const char* why;
};

TEST(LangID, NamesTheLanguageWithClearEvidence)
{
    const LanguageCase cases[] = {
        { "", "en", "empty" },
        { " \t \u3000", "en", "horizontal whitespace only" },
        { "\n\n", "en", "line breaks go through the scoring and score nothing" },
        { "jag", "sv", "jag stands twice in the Swedish list" },
        { "de", "en", "Swedish, Spanish, French and Portuguese 1 each, below 2" },
        { "que de la", "es", "Spanish and French tie at 3; the earlier language wins" },
        { "Hola, ¿cómo estás?", "es", "the letter ¿ alone" },
        { "Bär", "sv", "ä scores for Swedish and German alike" },
        { "Å", "sv", "letter and ring bonus" },
        { "Å üü", "sv", "6 against German's 6, Swedish first" },
        { "Ich bin nicht sicher, ob das die richtige Lösung ist", "de", "" },
        { "Nous avons vu cette maison avec les enfants", "fr", "" },
        { "Eu não sei se isso é muito bom para você", "pt", "" },
        { "Det är inte så att vi har en bil", "sv", "" },
        { "The meeting is at noon and you have the agenda", "en", "" },
        { "the and to le la les un", "en", "English 3 against French 4" },
        { "the and to le la les un une", "fr", "English 3 against French 5" },
        { "the the the le la les un", "fr", "repeats do not overlap: English 2 against French 4" },
    };
    for (const LanguageCase& c : cases) {
        EXPECT_EQ(LangID::detect(c.text), c.language) << c.text << " (" << c.why << ")";
    }
}

TEST(LangID, CountsWordsOnlyBetweenSpaces)
{
    const LanguageCase cases[] = {
        { "jag,", "en", "touching punctuation" },
        { "que?", "en", "touching punctuation" },
        { "jag\tjag", "en", "a tab is no space" },
        { "jag\njag", "en", "a line break is no space" },
        { "JAG", "sv", "upper case counts as lower case" },
        { "hej jag", "sv", "the last word of the text counts" },
    };
    for (const LanguageCase& c : cases) {
        EXPECT_EQ(LangID::detect(c.text), c.language) << c.text << " (" << c.why << ")";
    }
}

TEST(LangID, TellsWhetherATextIsEnglish)
{
    EXPECT_TRUE(LangID::isEnglish("this is it"));
    EXPECT_TRUE(LangID::isEnglish(""));
    EXPECT_FALSE(LangID::isEnglish("und der die das"));
}

} // namespace
} // namespace wordmere
