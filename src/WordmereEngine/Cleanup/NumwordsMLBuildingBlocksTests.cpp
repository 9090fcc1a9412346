#include "WordmereEngine/Cleanup/NumwordsMLCardinalRuns.h"
#include "WordmereEngine/Cleanup/NumwordsMLCurrency.h"
#include "WordmereEngine/Cleanup/NumwordsMLFold.h"
#include "WordmereEngine/Cleanup/NumwordsMLLexicon.h"
#include "WordmereEngine/Cleanup/NumwordsMLPatterns.h"
#include "WordmereEngine/Cleanup/NumwordsMLTokens.h"
#include "WordmereEngine/Cleanup/NumwordsMLValue.h"
#include "WordmereEngine/Cleanup/Regex.h"
#include "WordmereEngine/Cleanup/Utf8Texts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wordmere {
namespace {

using namespace utf8_texts;

using Words = std::vector<std::string>;

std::optional<Words> utf8Words(const std::optional<std::vector<icu::UnicodeString>>& words)
{
    return words ? std::optional(utf8(*words)) : std::nullopt;
}

std::vector<icu::UnicodeString> unicodeWords(const Words& words)
{
    std::vector<icu::UnicodeString> result;
    for (const std::string& word : words) {
        result.push_back(u(word));
    }
    return result;
}

// The pattern compiled case-insensitive, as its users do, to match whole texts.
std::optional<Regex> wholeTextRegex(const icu::UnicodeString& pattern)
{
    std::optional<Regex> regex
        = Regex::compile(icu::UnicodeString(u"^(?:") + pattern + u")$", RegexOptions::caseInsensitive);
    if (!regex) {
        ADD_FAILURE() << "does not compile: " << utf8(pattern);
    }
    return regex;
}

bool matchesWhole(const std::optional<Regex>& regex, const std::string& text)
{
    const std::optional<std::vector<RegexMatch>> match = regex ? regex->firstMatch(u(text)) : std::nullopt;
    return match && !match->empty();
}

bool matchesWhole(const icu::UnicodeString& pattern, const std::string& text)
{
    return matchesWhole(wholeTextRegex(pattern), text);
}

TEST(NumwordsMLBuildingBlocks, FoldsWordsToTheirLexiconForm)
{
    const std::pair<std::string, std::string> cases[] = {
        { "Fünf", "funf" },
        { "DREISSIG", "dreissig" },
        { "dreißig", "dreissig" },
        { "Straße", "strasse" },
        { "två", "tva" },
        { "ÅTTA", "atta" },
        { "dólares", "dolares" },
        { "Ørsted", "ørsted" },
        { "", "" },
    };
    for (const auto& [word, folded] : cases) {
        EXPECT_EQ(utf8(NumwordsML::foldWord(u(word))), folded) << word;
    }
}

TEST(NumwordsMLBuildingBlocks, AccentInsensitiveFragmentsMatchWithAndWithoutAccents)
{
    EXPECT_EQ(utf8(NumwordsML::accentInsensitive(u"tva")), "tv[aàáâãäå]");
    EXPECT_EQ(utf8(NumwordsML::accentInsensitive(u"dreissig")), "dr[eéèêë][iíìîï](?:ss|ß)[iíìîï]g");
    EXPECT_EQ(utf8(NumwordsML::accentInsensitive(u"")), "");
    const icu::UnicodeString dreissig = NumwordsML::accentInsensitive(u"dreissig");
    for (const char* written : { "dreißig", "Dreissig", "DREIßIG" }) {
        EXPECT_TRUE(matchesWhole(dreissig, written)) << written;
    }
    EXPECT_TRUE(matchesWhole(NumwordsML::accentInsensitive(u"tres"), "três"));
    EXPECT_TRUE(matchesWhole(NumwordsML::accentInsensitive(u"dix-sept"), "dix-sept"));
    EXPECT_FALSE(matchesWhole(NumwordsML::accentInsensitive(u"dix-sept"), "dixxsept"));
    EXPECT_TRUE(matchesWhole(NumwordsML::accentInsensitive(u"tva"), "två"));
}

// Every letter with a diacritical mark that the language writes, in both cases, is matched by the fragment
// of its folded form, and so are the language's number, month and weekday words.
TEST(NumwordsMLBuildingBlocks, AccentInsensitiveFragmentsMatchTheLettersOfEachLanguage)
{
    struct LanguageLetters {
        std::string lang;
        std::string letters;
        std::vector<std::string> words;
    };
    const LanguageLetters languages[] = {
        { "sv", "åäöé",
            { "två", "åtta", "Åttio", "fjärde", "sjätte", "måndag", "lördag", "söndag", "entré" } },
        { "de", "äöüß", { "fünf", "zwölf", "dreißig", "März", "FÜNFZEHN", "Dreißigsten" } },
        { "es", "áéíóúñü",
            { "dieciséis", "veintitrés", "millón", "dólares", "día", "Veintidós", "pingüino" } },
        { "fr", "àâçéèêëîïôùûüÿ", { "zéro", "février", "août", "décembre", "Noël", "L'Haÿ", "naïf", "ça" } },
        { "pt", "áâãàçéêíóôõú", { "três", "milhão", "milhões", "março", "Cinqüenta", "avô", "média" } },
    };
    for (const LanguageLetters& language : languages) {
        const icu::UnicodeString letters = u(language.letters);
        for (std::int32_t i = 0; i < letters.length(); ++i) {
            icu::UnicodeString upper(letters.charAt(i));
            upper.toUpper();
            for (const icu::UnicodeString& letter : { icu::UnicodeString(letters.charAt(i)), upper }) {
                SCOPED_TRACE(language.lang + ": " + utf8(letter));
                EXPECT_TRUE(
                    matchesWhole(NumwordsML::accentInsensitive(NumwordsML::foldWord(letter)), utf8(letter)));
            }
        }
        for (const std::string& word : language.words) {
            SCOPED_TRACE(language.lang + ": " + word);
            EXPECT_TRUE(matchesWhole(NumwordsML::accentInsensitive(NumwordsML::foldWord(u(word))), word));
        }
    }
}

TEST(NumwordsMLBuildingBlocks, SwedishRingWordsAreReadByPatternsAndByTheRunPass)
{
    EXPECT_TRUE(matchesWhole(NumwordsML::numtok("sv"), "tvåhundra"));
    EXPECT_TRUE(matchesWhole(NumwordsML::numtok("sv"), "ÅTTA"));
    EXPECT_TRUE(matchesWhole(NumwordsML::numtok("sv"), "trehundra"));
    EXPECT_EQ(utf8(NumwordsML::applyCurrency(u"tvåhundra kronor", "sv")), "200 kr");
    EXPECT_EQ(utf8(NumwordsML::digitizeCardinalRuns(u"tvåhundra kronor", "sv", u" ")), "200 kronor");
}

TEST(NumwordsMLBuildingBlocks, NumberTokensAndRunsMatchTheirLanguagesForms)
{
    struct PatternCase {
        std::string lang;
        std::string text;
        bool token;
        bool run;
    };
    const PatternCase cases[] = {
        { "de", "zweihundertdreiundzwanzig", true, true },
        { "de", "Dreißig", true, true },
        { "de", "achtzehn", true, true },
        { "de", "Neunzehnhundertachtzehn", true, true },
        { "de", "und", false, false },
        { "de", "undzwanzig", true, true },
        { "de", "zwei und zwanzig", false, true },
        { "de", "zwei und", false, false },
        { "de", "zwei  drei", false, true },
        { "de", "zwei\tund\tdrei", false, true },
        { "de", "zwei\u00a0drei", false, false },
        { "sv", "tjugofyra", true, true },
        { "sv", "sextio", true, true },
        { "sv", "femtiofem", true, true },
        { "fr", "quatre-vingt-dix-sept", true, true },
        { "fr", "vingt-deux", true, true },
        { "fr", "dix-sept", true, true },
        { "fr", "soixante-dix-neuf", true, true },
        { "fr", "quatre-vingts", true, true },
        { "fr", "vingt-et-un", false, false },
        { "fr", "vingt et un", false, true },
        { "es", "mil novecientos noventa y nueve", false, true },
        { "es", "veintitrés", true, true },
        { "es", "doscientosdos", false, false },
        { "pt", "duzentos e cinquenta", false, true },
        { "pt", "duzentos é cinquenta", false, false },
        { "en", "two", false, false },
    };
    // The patterns are large: each is compiled once per language.
    std::map<std::string, std::array<std::optional<Regex>, 3>> compiled;
    for (const PatternCase& c : cases) {
        if (!NumwordsML::numtok(c.lang).isEmpty() && !compiled.contains(c.lang)) {
            compiled.emplace(c.lang,
                std::array { wholeTextRegex(NumwordsML::numtok(c.lang)),
                    wholeTextRegex(NumwordsML::runAlt(c.lang, false)),
                    wholeTextRegex(NumwordsML::runAlt(c.lang, true)) });
        }
    }
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.lang + ": " + c.text);
        const auto patterns = compiled.find(c.lang);
        const bool known = patterns != compiled.end();
        EXPECT_EQ(known && matchesWhole(patterns->second[0], c.text), c.token);
        EXPECT_EQ(known && matchesWhole(patterns->second[1], c.text), c.run);
        EXPECT_EQ(known && matchesWhole(patterns->second[2], c.text), c.run);
    }
    EXPECT_EQ(NumwordsML::numtok("en"), icu::UnicodeString());
    EXPECT_EQ(NumwordsML::runAlt("", false), icu::UnicodeString());
}

TEST(NumwordsMLBuildingBlocks, MonthAndWeekdayAlternationsMatchTheNamesInAnyCase)
{
    EXPECT_TRUE(matchesWhole(NumwordsML::monthAlt("de"), "MÄRZ"));
    EXPECT_TRUE(matchesWhole(NumwordsML::monthAlt("fr"), "août"));
    EXPECT_TRUE(matchesWhole(NumwordsML::monthAlt("es"), "setiembre"));
    EXPECT_TRUE(matchesWhole(NumwordsML::monthAlt("pt"), "Março"));
    EXPECT_FALSE(matchesWhole(NumwordsML::monthAlt("sv"), "mai"));
    EXPECT_TRUE(matchesWhole(NumwordsML::weekdayAlt("sv"), "Lördagen"));
    EXPECT_TRUE(matchesWhole(NumwordsML::weekdayAlt("sv"), "måndag"));
    EXPECT_TRUE(matchesWhole(NumwordsML::weekdayAlt("de"), "Sonnabend"));
    for (const char* lang : { "es", "fr", "pt", "en" }) {
        EXPECT_EQ(NumwordsML::weekdayAlt(lang), icu::UnicodeString()) << lang;
    }
    EXPECT_EQ(NumwordsML::monthAlt("en"), icu::UnicodeString());
}

TEST(NumwordsMLBuildingBlocks, SplitsTextsIntoGapsAndWords)
{
    EXPECT_EQ(utf8(NumwordsML::tokSplit(u"l'eau: vingt-deux, 12 fois")),
        (Words { "", "l'eau", ": ", "vingt-deux", ", 12 ", "fois", "" }));
    EXPECT_EQ(utf8(NumwordsML::tokSplit(u" zwei-")), (Words { " ", "zwei", "-" }));
    EXPECT_EQ(utf8(NumwordsML::tokSplit(u"12, 13")), (Words { "12, 13" }));
    EXPECT_EQ(utf8(NumwordsML::tokSplit(u"")), (Words { "" }));
}

TEST(NumwordsMLBuildingBlocks, SplitsRunsIntoPieces)
{
    EXPECT_EQ(utf8(NumwordsML::splitRunTokens(u"\u00a0Zwei-hundert\t\tdrei ", "de")),
        (Words { "Zwei", "hundert", "drei" }));
    EXPECT_EQ(utf8(NumwordsML::splitRunTokens(u"quatre-vingt-dix-sept Dix-Sept vingt-deux", "fr")),
        (Words { "quatre-vingt-dix-sept", "Dix-Sept", "vingt", "deux" }));
    EXPECT_EQ(utf8(NumwordsML::splitRunTokens(u"dix-sept", "es")), (Words { "dix", "sept" }));
    EXPECT_TRUE(NumwordsML::splitRunTokens(u" \t- ", "de").empty());
}

TEST(NumwordsMLBuildingBlocks, ExpandsPiecesIntoLexiconWords)
{
    struct ExpandCase {
        std::string lang;
        Words pieces;
        std::optional<Words> expected;
    };
    const ExpandCase cases[] = {
        { "de", { "Zweihundertdreiundzwanzig" }, Words { "zwei", "hundert", "drei", "und", "zwanzig" } },
        { "de", { "Dreißig", "und" }, Words { "dreissig", "und" } },
        { "de", { "einsechzig" }, Words { "ein", "sechzig" } },
        { "de", { "Haus" }, std::nullopt },
        { "sv", { "ettusen", "tjugofyra" }, Words { "ett", "tusen", "tjugo", "fyra" } },
        { "sv", { "tvåtusenettusen" }, Words { "tva", "tusen", "ett", "tusen" } },
        { "sv", { "och" }, Words { "och" } },
        { "fr", { "quatre-vingt-dix", "et", "Un" }, Words { "quatre-vingt-dix", "et", "un" } },
        { "es", { "Veintitrés", "mil" }, Words { "veintitres", "mil" } },
        { "es", { "doscientosdos" }, std::nullopt },
        { "pt", {}, Words {} },
        { "en", { "two" }, std::nullopt },
    };
    for (const ExpandCase& c : cases) {
        SCOPED_TRACE(c.lang + ": " + (c.pieces.empty() ? "" : c.pieces.front()));
        EXPECT_EQ(utf8Words(NumwordsML::expandTokens(unicodeWords(c.pieces), c.lang)), c.expected);
    }
}

TEST(NumwordsMLBuildingBlocks, CutsFusedWordsByBacktracking)
{
    EXPECT_EQ(utf8Words(NumwordsML::deSplitFused(u"hundert")), (Words { "hundert" }));
    EXPECT_EQ(utf8Words(NumwordsML::deSplitFused(u"achtzehn")), (Words { "achtzehn" }));
    EXPECT_EQ(utf8Words(NumwordsML::deSplitFused(u"achtzehnacht")), (Words { "achtzehn", "acht" }));
    // Longest first takes «eins», whose rest «echzig» cannot be cut; «ein» then works.
    EXPECT_EQ(utf8Words(NumwordsML::deSplitFused(u"einsechzig")), (Words { "ein", "sechzig" }));
    EXPECT_EQ(NumwordsML::deSplitFused(u"und"), std::nullopt);
    EXPECT_EQ(NumwordsML::deSplitFused(u"zweix"), std::nullopt);
    EXPECT_EQ(utf8Words(NumwordsML::svSplitFused(u"ettusen")), (Words { "ett", "tusen" }));
    EXPECT_EQ(utf8Words(NumwordsML::svSplitFused(u"tvatusen")), (Words { "tva", "tusen" }));
    EXPECT_EQ(utf8Words(NumwordsML::svSplitFused(u"sjuttio")), (Words { "sjuttio" }));
    EXPECT_EQ(NumwordsML::svSplitFused(u"tvaoch"), std::nullopt);
}

TEST(NumwordsMLBuildingBlocks, FusedWordSearchGivesUpOnLongWordsWithoutBlowingUp)
{
    // Every «achtzehn» can be cut two ways, so a search that retried failed positions would try 2^60 cuts
    // before giving up on the final letter.
    icu::UnicodeString word;
    for (int i = 0; i < 60; ++i) {
        word.append(u"achtzehn");
    }
    EXPECT_EQ(NumwordsML::deSplitFused(word + u"x"), std::nullopt);
    const std::optional<std::vector<icu::UnicodeString>> cut = NumwordsML::deSplitFused(word);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->size(), 60u);
}

TEST(NumwordsMLBuildingBlocks, ComposesNumberWordsIntoValues)
{
    struct ComposeCase {
        std::string lang;
        Words words;
        std::optional<std::int64_t> expected;
    };
    const ComposeCase cases[] = {
        { "de", { "zwei", "hundert", "drei", "und", "zwanzig" }, 223 },
        { "de", { "zwanzig", "drei" }, 23 },
        { "de", { "drei", "und", "zwanzig" }, 23 },
        { "de", { "drei", "zwanzig" }, std::nullopt },
        { "de", { "drei", "und", "zehn" }, std::nullopt },
        { "es", { "un", "diez" }, std::nullopt },
        { "es", { "un", "y", "veinte" }, std::nullopt },
        { "es", { "un", "cien" }, std::nullopt },
        { "es", { "cien", "doscientos" }, std::nullopt },
        { "es", { "dos", "mil", "trescientos" }, 2300 },
        { "pt", { "duas", "e", "quinze" }, std::nullopt },
        { "pt", { "vinte", "e", "duas" }, 22 },
        { "sv", { "tva", "och", "tio" }, std::nullopt },
        { "fr", { "quatre", "vingt" }, 80 },
        { "fr", { "quatre", "vingt", "dix", "sept" }, 97 },
        { "fr", { "trois", "vingt" }, std::nullopt },
        { "de", { "zwei", "millionen", "drei", "hundert", "tausend" }, 2300000 },
        { "de", { "hundert" }, 100 },
        { "de", { "tausend" }, 1000 },
        { "es", { "mil" }, 1000 },
        { "es", { "mil", "novecientos", "noventa", "y", "nueve" }, 1999 },
        { "fr", { "quatre-vingt-dix-sept" }, 97 },
        { "fr", { "vingt", "trente" }, std::nullopt },
        { "fr", { "soixante", "et", "onze" }, std::nullopt },
        { "pt", { "tres", "milhares" }, 3000 },
        { "de", { "eins", "zwei" }, std::nullopt },
        { "de", { "null", "sieben" }, std::nullopt },
        { "es", { "dos", "y", "tres" }, std::nullopt },
        { "sv", { "en", "tre" }, std::nullopt },
        { "de", { "zwanzig", "drei", "vier" }, std::nullopt },
        { "de", { "drei", "hundert", "vier" }, 304 },
        { "de", { "zwei", "tausend", "drei" }, 2003 },
        { "de", {}, std::nullopt },
        { "de", { "und", "und" }, std::nullopt },
        { "de", { "zwei", "haus" }, std::nullopt },
        { "en", { "two" }, std::nullopt },
    };
    for (const ComposeCase& c : cases) {
        std::string words;
        for (const std::string& word : c.words) {
            words += word + " ";
        }
        SCOPED_TRACE(c.lang + ": " + words);
        EXPECT_EQ(NumwordsML::compose(unicodeWords(c.words), c.lang), c.expected);
    }
}

// A group is multiplied by a hundred once, so that a chain of hundred words, which could leave the 64-bit
// range, is no number at all; the largest groups under each scale word still compose exactly.
// Words written apart make one number only where each continues what stands before it.
TEST(NumwordsMLBuildingBlocks, ComposesWordsWrittenApartOnlyWhereEachContinuesTheNumber)
{
    struct Case {
        std::string lang;
        std::vector<Words> words;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        { "de", { { "zwei" }, { "hundert" } }, 200 },
        { "de", { { "ein", "hundert" }, { "dreissig" } }, 130 },
        { "de", { { "dreissig" }, { "ein", "hundert" } }, std::nullopt },
        { "de", { { "dreissig" }, { "funf", "und", "vierzig" } }, std::nullopt },
        { "de", { { "zwanzig" }, { "drei" } }, 23 },
        { "de", { { "zwei" }, { "und" }, { "zwanzig" } }, 22 },
        { "es", { { "dos" }, { "y" }, { "veinte" } }, std::nullopt },
        { "de", { { "drei" }, { "tausend" }, { "zwei" } }, 3002 },
        { "de", { { "zwei", "tausend" }, { "zwei", "tausend" } }, std::nullopt },
        { "es", { { "mil" }, { "novecientos" }, { "noventa" }, { "y" }, { "nueve" } }, 1999 },
        { "es", { { "mil" }, { "mil" } }, std::nullopt },
        { "es", { { "veinte" }, { "treinta" } }, std::nullopt },
        { "fr", { { "quatre" }, { "vingt" }, { "dix" } }, 90 },
        { "fr", { { "vingt" }, { "et" }, { "un" } }, 21 },
        { "sv", { { "tva", "tusen" }, { "tjugo", "fyra" } }, 2024 },
        { "pt", { { "cento" }, { "e" }, { "um" } }, 101 },
        { "en", { { "two" } }, std::nullopt },
    };
    for (const Case& c : cases) {
        std::vector<std::vector<icu::UnicodeString>> words;
        std::string written;
        for (const Words& word : c.words) {
            words.push_back(unicodeWords(word));
            for (const std::string& piece : word) {
                written += piece;
            }
            written += " ";
        }
        SCOPED_TRACE(c.lang + ": " + written);
        EXPECT_EQ(NumwordsML::composeWords(words, c.lang), c.expected);
    }
}

TEST(NumwordsMLBuildingBlocks, ComposeReadsOneHundredPerGroup)
{
    const auto hundreds = [](int count) { return std::vector<icu::UnicodeString>(count, u"hundert"); };
    EXPECT_EQ(NumwordsML::compose(hundreds(1), "de"), 100);
    EXPECT_EQ(NumwordsML::compose(hundreds(2), "de"), std::nullopt);
    EXPECT_EQ(NumwordsML::compose(hundreds(12), "de"), std::nullopt);
    EXPECT_EQ(
        NumwordsML::compose(unicodeWords({ "zwei", "hundert", "drei", "hundert" }), "de"), std::nullopt);
    EXPECT_EQ(NumwordsML::compose(unicodeWords({ "neunzehn", "hundert", "neunzig" }), "de"), 1990);
    EXPECT_EQ(NumwordsML::compose(unicodeWords({ "hundert", "tausend", "hundert" }), "de"), 100100);
    EXPECT_EQ(NumwordsML::compose(unicodeWords({ "neun", "hundert", "neun", "und", "neunzig", "milliarden",
                                      "neun", "hundert", "neun", "und", "neunzig", "millionen" }),
                  "de"),
        std::int64_t(999'999'000'000));
    EXPECT_EQ(NumwordsML::compose(unicodeWords({ "cent", "cent" }), "fr"), std::nullopt);
}

TEST(NumwordsMLBuildingBlocks, ReadsTheValueOfWordsAndRuns)
{
    EXPECT_EQ(NumwordsML::tokenNumberValue(u"Zweihundert", "de"), 200);
    EXPECT_EQ(NumwordsML::tokenNumberValue(u"und", "de"), std::nullopt);
    EXPECT_EQ(NumwordsML::tokenNumberValue(u"Haus", "de"), std::nullopt);
    EXPECT_EQ(NumwordsML::runValue(u"drei Millionen", "de"), 3000000);
    EXPECT_EQ(NumwordsML::runValue(u"vingt-et-un", "fr"), 21);
    EXPECT_EQ(NumwordsML::runValue(u" \t", "de"), std::nullopt);
    EXPECT_EQ(NumwordsML::runValue(u"zwei", "en"), std::nullopt);
}

TEST(NumwordsMLBuildingBlocks, GroupsThousands)
{
    EXPECT_EQ(utf8(NumwordsML::thousands(1234567, u".")), "1.234.567");
    EXPECT_EQ(utf8(NumwordsML::thousands(1234567, u" ")), "1 234 567");
    EXPECT_EQ(utf8(NumwordsML::thousands(0, u".")), "0");
    EXPECT_EQ(utf8(NumwordsML::thousands(999, u".")), "999");
    EXPECT_EQ(utf8(NumwordsML::thousands(1000, u".")), "1.000");
    EXPECT_EQ(utf8(NumwordsML::thousands(100200003, u" ")), "100 200 003");
    EXPECT_EQ(utf8(NumwordsML::thousands(INT64_MAX, u".")), "9.223.372.036.854.775.807");
}

TEST(NumwordsMLBuildingBlocks, TablesHoldEveryEntry)
{
    struct SizeCase {
        std::string lang;
        std::size_t units;
        std::size_t hundredsWord;
        std::size_t million;
        std::size_t months;
    };
    const SizeCase cases[] = {
        { "sv", 29, 0, 4, 12 },
        { "de", 34, 0, 4, 12 },
        { "es", 41, 18, 4, 13 },
        { "fr", 30, 0, 4, 12 },
        { "pt", 35, 18, 6, 12 },
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.lang);
        const NumwordsML::LangConfig* config = NumwordsML::langConfig(c.lang);
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->units.size(), c.units);
        EXPECT_EQ(config->hundredsWord.size(), c.hundredsWord);
        EXPECT_EQ(config->million.size(), c.million);
        EXPECT_EQ(NumwordsML::months(c.lang)->size(), c.months);
        ASSERT_NE(NumwordsML::sep(c.lang), nullptr);
    }
    EXPECT_EQ(NumwordsML::frFixed().size(), 32u);
    EXPECT_EQ(NumwordsML::weekdays("sv")->size(), 14u);
    EXPECT_EQ(NumwordsML::weekdays("de")->size(), 8u);
    for (const char* lang : { "en", "", "DE" }) {
        EXPECT_EQ(NumwordsML::langConfig(lang), nullptr) << lang;
        EXPECT_EQ(NumwordsML::sep(lang), nullptr) << lang;
    }
}

} // namespace
} // namespace wordmere
