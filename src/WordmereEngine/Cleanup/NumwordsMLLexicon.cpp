#include "WordmereEngine/Cleanup/NumwordsMLLexicon.h"

#include "WordmereEngine/Cleanup/NumwordsMLLanguageTable.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace wordmere::NumwordsML {

namespace {

struct LexiconEntry {
    std::u16string_view word;
    std::int64_t value;
};

using LexiconSpan = std::span<const LexiconEntry>;

constexpr LexiconEntry svUnits[] = {
    { u"noll", 0 },
    { u"en", 1 },
    { u"ett", 1 },
    { u"tva", 2 },
    { u"tre", 3 },
    { u"fyra", 4 },
    { u"fem", 5 },
    { u"sex", 6 },
    { u"sju", 7 },
    { u"atta", 8 },
    { u"nio", 9 },
    { u"tio", 10 },
    { u"elva", 11 },
    { u"tolv", 12 },
    { u"tretton", 13 },
    { u"fjorton", 14 },
    { u"femton", 15 },
    { u"sexton", 16 },
    { u"sjutton", 17 },
    { u"arton", 18 },
    { u"nitton", 19 },
    { u"tjugo", 20 },
    { u"trettio", 30 },
    { u"fyrtio", 40 },
    { u"femtio", 50 },
    { u"sextio", 60 },
    { u"sjuttio", 70 },
    { u"attio", 80 },
    { u"nittio", 90 },
};
constexpr LexiconEntry svHundred[] = { { u"hundra", 100 } };
constexpr LexiconEntry svThousand[] = { { u"tusen", 1000 } };
constexpr LexiconEntry svMillion[] = {
    { u"miljon", 1000000 },
    { u"miljoner", 1000000 },
    { u"miljard", 1000000000 },
    { u"miljarder", 1000000000 },
};

constexpr LexiconEntry deUnits[] = {
    { u"null", 0 },
    { u"ein", 1 },
    { u"eins", 1 },
    { u"eine", 1 },
    { u"einen", 1 },
    { u"einem", 1 },
    { u"einer", 1 },
    { u"zwei", 2 },
    { u"zwo", 2 },
    { u"drei", 3 },
    { u"vier", 4 },
    { u"funf", 5 },
    { u"sechs", 6 },
    { u"sieben", 7 },
    { u"acht", 8 },
    { u"neun", 9 },
    { u"zehn", 10 },
    { u"elf", 11 },
    { u"zwolf", 12 },
    { u"dreizehn", 13 },
    { u"vierzehn", 14 },
    { u"funfzehn", 15 },
    { u"sechzehn", 16 },
    { u"siebzehn", 17 },
    { u"achtzehn", 18 },
    { u"neunzehn", 19 },
    { u"zwanzig", 20 },
    { u"dreissig", 30 },
    { u"vierzig", 40 },
    { u"funfzig", 50 },
    { u"sechzig", 60 },
    { u"siebzig", 70 },
    { u"achtzig", 80 },
    { u"neunzig", 90 },
};
constexpr LexiconEntry deHundred[] = { { u"hundert", 100 } };
constexpr LexiconEntry deThousand[] = { { u"tausend", 1000 } };
constexpr LexiconEntry deMillion[] = {
    { u"million", 1000000 },
    { u"millionen", 1000000 },
    { u"milliarde", 1000000000 },
    { u"milliarden", 1000000000 },
};

constexpr LexiconEntry esUnits[] = {
    { u"cero", 0 },
    { u"un", 1 },
    { u"uno", 1 },
    { u"una", 1 },
    { u"dos", 2 },
    { u"tres", 3 },
    { u"cuatro", 4 },
    { u"cinco", 5 },
    { u"seis", 6 },
    { u"siete", 7 },
    { u"ocho", 8 },
    { u"nueve", 9 },
    { u"diez", 10 },
    { u"once", 11 },
    { u"doce", 12 },
    { u"trece", 13 },
    { u"catorce", 14 },
    { u"quince", 15 },
    { u"dieciseis", 16 },
    { u"diecisiete", 17 },
    { u"dieciocho", 18 },
    { u"diecinueve", 19 },
    { u"veinte", 20 },
    { u"veintiuno", 21 },
    { u"veintiun", 21 },
    { u"veintiuna", 21 },
    { u"veintidos", 22 },
    { u"veintitres", 23 },
    { u"veinticuatro", 24 },
    { u"veinticinco", 25 },
    { u"veintiseis", 26 },
    { u"veintisiete", 27 },
    { u"veintiocho", 28 },
    { u"veintinueve", 29 },
    { u"treinta", 30 },
    { u"cuarenta", 40 },
    { u"cincuenta", 50 },
    { u"sesenta", 60 },
    { u"setenta", 70 },
    { u"ochenta", 80 },
    { u"noventa", 90 },
};
constexpr LexiconEntry esHundredsWord[] = {
    { u"cien", 100 },
    { u"ciento", 100 },
    { u"doscientos", 200 },
    { u"doscientas", 200 },
    { u"trescientos", 300 },
    { u"trescientas", 300 },
    { u"cuatrocientos", 400 },
    { u"cuatrocientas", 400 },
    { u"quinientos", 500 },
    { u"quinientas", 500 },
    { u"seiscientos", 600 },
    { u"seiscientas", 600 },
    { u"setecientos", 700 },
    { u"setecientas", 700 },
    { u"ochocientos", 800 },
    { u"ochocientas", 800 },
    { u"novecientos", 900 },
    { u"novecientas", 900 },
};
constexpr LexiconEntry esThousand[] = { { u"mil", 1000 } };
constexpr LexiconEntry esMillion[] = {
    { u"millon", 1000000 },
    { u"millones", 1000000 },
    { u"millardo", 1000000000 },
    { u"millardos", 1000000000 },
};

constexpr LexiconEntry frUnits[] = {
    { u"zero", 0 },
    { u"un", 1 },
    { u"une", 1 },
    { u"deux", 2 },
    { u"trois", 3 },
    { u"quatre", 4 },
    { u"cinq", 5 },
    { u"six", 6 },
    { u"sept", 7 },
    { u"huit", 8 },
    { u"neuf", 9 },
    { u"dix", 10 },
    { u"onze", 11 },
    { u"douze", 12 },
    { u"treize", 13 },
    { u"quatorze", 14 },
    { u"quinze", 15 },
    { u"seize", 16 },
    { u"dix-sept", 17 },
    { u"dix-huit", 18 },
    { u"dix-neuf", 19 },
    { u"vingt", 20 },
    { u"trente", 30 },
    { u"quarante", 40 },
    { u"cinquante", 50 },
    { u"soixante", 60 },
    { u"septante", 70 },
    { u"huitante", 80 },
    { u"octante", 80 },
    { u"nonante", 90 },
};
constexpr LexiconEntry frHundred[] = { { u"cent", 100 }, { u"cents", 100 } };
constexpr LexiconEntry frThousand[] = { { u"mille", 1000 }, { u"mil", 1000 } };
constexpr LexiconEntry frMillion[] = {
    { u"million", 1000000 },
    { u"millions", 1000000 },
    { u"milliard", 1000000000 },
    { u"milliards", 1000000000 },
};
constexpr LexiconEntry frFixedEntries[] = {
    { u"soixante-dix", 70 },
    { u"soixante-onze", 71 },
    { u"soixante-douze", 72 },
    { u"soixante-treize", 73 },
    { u"soixante-quatorze", 74 },
    { u"soixante-quinze", 75 },
    { u"soixante-seize", 76 },
    { u"soixante-dix-sept", 77 },
    { u"soixante-dix-huit", 78 },
    { u"soixante-dix-neuf", 79 },
    { u"quatre-vingt", 80 },
    { u"quatre-vingts", 80 },
    { u"quatre-vingt-un", 81 },
    { u"quatre-vingt-une", 81 },
    { u"quatre-vingt-deux", 82 },
    { u"quatre-vingt-trois", 83 },
    { u"quatre-vingt-quatre", 84 },
    { u"quatre-vingt-cinq", 85 },
    { u"quatre-vingt-six", 86 },
    { u"quatre-vingt-sept", 87 },
    { u"quatre-vingt-huit", 88 },
    { u"quatre-vingt-neuf", 89 },
    { u"quatre-vingt-dix", 90 },
    { u"quatre-vingt-onze", 91 },
    { u"quatre-vingt-douze", 92 },
    { u"quatre-vingt-treize", 93 },
    { u"quatre-vingt-quatorze", 94 },
    { u"quatre-vingt-quinze", 95 },
    { u"quatre-vingt-seize", 96 },
    { u"quatre-vingt-dix-sept", 97 },
    { u"quatre-vingt-dix-huit", 98 },
    { u"quatre-vingt-dix-neuf", 99 },
};

constexpr LexiconEntry ptUnits[] = {
    { u"zero", 0 },
    { u"um", 1 },
    { u"uma", 1 },
    { u"dois", 2 },
    { u"duas", 2 },
    { u"tres", 3 },
    { u"quatro", 4 },
    { u"cinco", 5 },
    { u"seis", 6 },
    { u"sete", 7 },
    { u"oito", 8 },
    { u"nove", 9 },
    { u"dez", 10 },
    { u"onze", 11 },
    { u"doze", 12 },
    { u"treze", 13 },
    { u"catorze", 14 },
    { u"quatorze", 14 },
    { u"quinze", 15 },
    { u"dezesseis", 16 },
    { u"dezasseis", 16 },
    { u"dezessete", 17 },
    { u"dezassete", 17 },
    { u"dezoito", 18 },
    { u"dezenove", 19 },
    { u"dezanove", 19 },
    { u"vinte", 20 },
    { u"trinta", 30 },
    { u"quarenta", 40 },
    { u"cinquenta", 50 },
    { u"cincoenta", 50 },
    { u"sessenta", 60 },
    { u"setenta", 70 },
    { u"oitenta", 80 },
    { u"noventa", 90 },
};
constexpr LexiconEntry ptHundredsWord[] = {
    { u"cem", 100 },
    { u"cento", 100 },
    { u"duzentos", 200 },
    { u"duzentas", 200 },
    { u"trezentos", 300 },
    { u"trezentas", 300 },
    { u"quatrocentos", 400 },
    { u"quatrocentas", 400 },
    { u"quinhentos", 500 },
    { u"quinhentas", 500 },
    { u"seiscentos", 600 },
    { u"seiscentas", 600 },
    { u"setecentos", 700 },
    { u"setecentas", 700 },
    { u"oitocentos", 800 },
    { u"oitocentas", 800 },
    { u"novecentos", 900 },
    { u"novecentas", 900 },
};
constexpr LexiconEntry ptThousand[] = { { u"mil", 1000 } };
constexpr LexiconEntry ptMillion[] = {
    { u"milhao", 1000000 },
    { u"milhoes", 1000000 },
    { u"bilhao", 1000000000 },
    { u"bilhoes", 1000000000 },
    { u"milhar", 1000 },
    { u"milhares", 1000 },
};

using NameSpan = std::span<const std::u16string_view>;

constexpr std::u16string_view svArticles[] = { u"en", u"ett" };
constexpr std::u16string_view deArticles[] = { u"ein", u"eine", u"einen", u"einem", u"einer" };
constexpr std::u16string_view esArticles[] = { u"un", u"una" };
constexpr std::u16string_view frArticles[] = { u"un", u"une" };
constexpr std::u16string_view ptArticles[] = { u"um", u"uma" };

constexpr std::u16string_view svMonths[] = { u"januari", u"februari", u"mars", u"april", u"maj", u"juni",
    u"juli", u"augusti", u"september", u"oktober", u"november", u"december" };
constexpr std::u16string_view deMonths[] = { u"januar", u"februar", u"marz", u"april", u"mai", u"juni",
    u"juli", u"august", u"september", u"oktober", u"november", u"dezember" };
constexpr std::u16string_view esMonths[] = { u"enero", u"febrero", u"marzo", u"abril", u"mayo", u"junio",
    u"julio", u"agosto", u"septiembre", u"setiembre", u"octubre", u"noviembre", u"diciembre" };
constexpr std::u16string_view frMonths[] = { u"janvier", u"fevrier", u"mars", u"avril", u"mai", u"juin",
    u"juillet", u"aout", u"septembre", u"octobre", u"novembre", u"decembre" };
constexpr std::u16string_view ptMonths[] = { u"janeiro", u"fevereiro", u"marco", u"abril", u"maio", u"junho",
    u"julho", u"agosto", u"setembro", u"outubro", u"novembro", u"dezembro" };

constexpr std::u16string_view svWeekdays[]
    = { u"mandag", u"tisdag", u"onsdag", u"torsdag", u"fredag", u"lordag", u"sondag", u"mandagen",
          u"tisdagen", u"onsdagen", u"torsdagen", u"fredagen", u"lordagen", u"sondagen" };
constexpr std::u16string_view deWeekdays[] = { u"montag", u"dienstag", u"mittwoch", u"donnerstag", u"freitag",
    u"samstag", u"sonnabend", u"sonntag" };

// Everything the tables hold about one language.
struct LexiconLanguage {
    std::string_view code;
    LexiconSpan units;
    LexiconSpan hundredsWord;
    LexiconSpan hundredMult;
    LexiconSpan thousand;
    LexiconSpan million;
    std::u16string_view connector;
    std::u16string_view separator;
    NameSpan articles;
    NameSpan monthNames;
    NameSpan weekdayNames;
};

constexpr LexiconLanguage lexiconLanguages[] = {
    { "sv", svUnits, {}, svHundred, svThousand, svMillion, u"och", u" ", svArticles, svMonths, svWeekdays },
    { "de", deUnits, {}, deHundred, deThousand, deMillion, u"und", u".", deArticles, deMonths, deWeekdays },
    { "es", esUnits, esHundredsWord, {}, esThousand, esMillion, u"y", u".", esArticles, esMonths, {} },
    { "fr", frUnits, {}, frHundred, frThousand, frMillion, u"et", u" ", frArticles, frMonths, {} },
    { "pt", ptUnits, ptHundredsWord, {}, ptThousand, ptMillion, u"e", u".", ptArticles, ptMonths, {} },
};

icu::UnicodeString lexiconString(std::u16string_view text)
{
    return icu::UnicodeString(text.data(), std::int32_t(text.size()));
}

WordValues lexiconValues(LexiconSpan entries)
{
    WordValues values;
    for (const LexiconEntry& entry : entries) {
        values.emplace(lexiconString(entry.word), entry.value);
    }
    return values;
}

WordSet lexiconSet(NameSpan words)
{
    WordSet set;
    for (std::u16string_view word : words) {
        set.insert(lexiconString(word));
    }
    return set;
}

std::vector<icu::UnicodeString> lexiconList(NameSpan words)
{
    std::vector<icu::UnicodeString> list;
    for (std::u16string_view word : words) {
        list.push_back(lexiconString(word));
    }
    return list;
}

LangConfig lexiconConfig(const LexiconLanguage& language)
{
    LangConfig config;
    config.code = std::string(language.code);
    config.units = lexiconValues(language.units);
    config.hundredsWord = lexiconValues(language.hundredsWord);
    config.hundredMult = lexiconValues(language.hundredMult);
    config.thousand = lexiconValues(language.thousand);
    config.million = lexiconValues(language.million);
    config.connector = { lexiconString(language.connector) };
    for (const WordValues* table :
        { &config.units, &config.hundredsWord, &config.hundredMult, &config.thousand, &config.million }) {
        for (const auto& [word, value] : *table) {
            config.allWords.insert(word);
        }
    }
    config.allWords.insert(config.connector.begin(), config.connector.end());
    return config;
}

const LexiconLanguage& lexiconLanguage(std::string_view lang)
{
    return *std::find_if(std::begin(lexiconLanguages), std::end(lexiconLanguages),
        [&](const LexiconLanguage& language) { return language.code == lang; });
}

// A table of one value per language, made from that language's lexicon data.
template <typename Value, typename Make> LanguageTable<Value> lexiconTable(Make make)
{
    return LanguageTable<Value>([&](std::string_view lang) { return make(lexiconLanguage(lang)); });
}

// Every key of the four lexicons, then the extra morphs, sorted longest first.
std::vector<icu::UnicodeString> lexiconMorphs(
    std::string_view lang, std::initializer_list<const char16_t*> extra)
{
    const LangConfig& config = *langConfig(lang);
    std::vector<icu::UnicodeString> morphs;
    for (const WordValues* table :
        { &config.units, &config.hundredMult, &config.thousand, &config.million }) {
        for (const auto& [word, value] : *table) {
            morphs.push_back(word);
        }
    }
    for (const char16_t* word : extra) {
        morphs.emplace_back(word);
    }
    std::sort(morphs.begin(), morphs.end(), [](const icu::UnicodeString& a, const icu::UnicodeString& b) {
        return a.length() != b.length() ? a.length() > b.length() : a < b;
    });
    return morphs;
}

} // namespace

const LangConfig* langConfig(std::string_view lang)
{
    static const LanguageTable<LangConfig> table = lexiconTable<LangConfig>(
        [](const LexiconLanguage& language) { return std::optional(lexiconConfig(language)); });
    return table.find(lang);
}

const icu::UnicodeString* sep(std::string_view lang)
{
    static const LanguageTable<icu::UnicodeString> table = lexiconTable<icu::UnicodeString>(
        [](const LexiconLanguage& language) { return std::optional(lexiconString(language.separator)); });
    return table.find(lang);
}

const WordSet* connectors(std::string_view lang)
{
    static const LanguageTable<WordSet> table = lexiconTable<WordSet>([](const LexiconLanguage& language) {
        return std::optional(WordSet { lexiconString(language.connector) });
    });
    return table.find(lang);
}

const WordSet* articleGuard(std::string_view lang)
{
    static const LanguageTable<WordSet> table = lexiconTable<WordSet>(
        [](const LexiconLanguage& language) { return std::optional(lexiconSet(language.articles)); });
    return table.find(lang);
}

std::u16string_view accentClass(UChar32 letter)
{
    switch (letter) {
    case u'a':
        return u"aàáâãäå";
    case u'c':
        return u"cç";
    case u'e':
        return u"eéèêë";
    case u'i':
        return u"iíìîï";
    case u'o':
        return u"oóòôõö";
    case u'u':
        return u"uúùûü";
    case u'n':
        return u"nñ";
    case u'y':
        return u"yýÿ";
    default:
        return {};
    }
}

const WordValues& frFixed()
{
    static const WordValues table = lexiconValues(frFixedEntries);
    return table;
}

const std::vector<icu::UnicodeString>& deMorphs()
{
    static const std::vector<icu::UnicodeString> morphs = lexiconMorphs("de", { u"und" });
    return morphs;
}

const std::vector<icu::UnicodeString>& svMorphs()
{
    static const std::vector<icu::UnicodeString> morphs = lexiconMorphs("sv", { u"ettusen" });
    return morphs;
}

const WordSet& svMorphVal()
{
    static const WordSet words = [] {
        const std::vector<icu::UnicodeString>& morphs = svMorphs();
        return WordSet(morphs.begin(), morphs.end());
    }();
    return words;
}

const std::vector<icu::UnicodeString>* months(std::string_view lang)
{
    static const LanguageTable<std::vector<icu::UnicodeString>> table
        = lexiconTable<std::vector<icu::UnicodeString>>(
            [](const LexiconLanguage& language) { return std::optional(lexiconList(language.monthNames)); });
    return table.find(lang);
}

const std::vector<icu::UnicodeString>* weekdays(std::string_view lang)
{
    static const LanguageTable<std::vector<icu::UnicodeString>> table
        = lexiconTable<std::vector<icu::UnicodeString>>([](const LexiconLanguage& language) {
              return language.weekdayNames.empty() ? std::nullopt
                                                   : std::optional(lexiconList(language.weekdayNames));
          });
    return table.find(lang);
}

} // namespace wordmere::NumwordsML
