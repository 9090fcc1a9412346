#include "WordmereEngine/Cleanup/NumwordsMLOrdinals.h"

#include "WordmereEngine/Cleanup/NumwordsMLFold.h"
#include "WordmereEngine/Cleanup/NumwordsMLTokens.h"
#include "WordmereEngine/Cleanup/NumwordsMLValue.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace wordmere::NumwordsML {

namespace {

struct OrdinalEntry {
    const char16_t* word;
    std::int64_t value;
};

WordValues ordinalValues(std::initializer_list<OrdinalEntry> entries)
{
    WordValues values;
    for (const OrdinalEntry& entry : entries) {
        values.emplace(icu::UnicodeString(entry.word), entry.value);
    }
    return values;
}

// The German stems, each taking the endings "e" and "en".
WordValues ordinalGermanValues()
{
    WordValues values;
    for (const auto& [stem, value] : std::initializer_list<std::pair<const char16_t*, std::int64_t>> {
             { u"erst", 1 }, { u"zweit", 2 }, { u"dritt", 3 }, { u"viert", 4 }, { u"funft", 5 },
             { u"sechst", 6 }, { u"siebt", 7 }, { u"siebent", 7 }, { u"acht", 8 }, { u"neunt", 9 },
             { u"zehnt", 10 }, { u"elft", 11 }, { u"zwolft", 12 }, { u"dreizehnt", 13 }, { u"vierzehnt", 14 },
             { u"funfzehnt", 15 }, { u"sechzehnt", 16 }, { u"siebzehnt", 17 }, { u"achtzehnt", 18 },
             { u"neunzehnt", 19 }, { u"zwanzigst", 20 }, { u"dreissigst", 30 } }) {
        values.emplace(icu::UnicodeString(stem) + u"e", value);
        values.emplace(icu::UnicodeString(stem) + u"en", value);
    }
    return values;
}

constexpr const char16_t* ordinalGermanEndings[] = { u"sten", u"ste", u"ten", u"te" };

} // namespace

const WordValues& svOrd()
{
    static const WordValues values = ordinalValues({ { u"forsta", 1 }, { u"andra", 2 }, { u"tredje", 3 },
        { u"fjarde", 4 }, { u"femte", 5 }, { u"sjatte", 6 }, { u"sjunde", 7 }, { u"attonde", 8 },
        { u"nionde", 9 }, { u"tionde", 10 }, { u"elfte", 11 }, { u"tolfte", 12 }, { u"trettonde", 13 },
        { u"fjortonde", 14 }, { u"femtonde", 15 }, { u"sextonde", 16 }, { u"sjuttonde", 17 },
        { u"artonde", 18 }, { u"nittonde", 19 }, { u"tjugonde", 20 }, { u"tjugoforsta", 21 },
        { u"tjugoandra", 22 }, { u"tjugotredje", 23 }, { u"tjugofjarde", 24 }, { u"tjugofemte", 25 },
        { u"tjugosjatte", 26 }, { u"tjugosjunde", 27 }, { u"tjugoattonde", 28 }, { u"tjugonionde", 29 },
        { u"trettionde", 30 }, { u"trettioforsta", 31 } });
    return values;
}

const WordValues& deOrd()
{
    static const WordValues values = ordinalGermanValues();
    return values;
}

const icu::UnicodeString& svOrdAlt()
{
    static const icu::UnicodeString alternation = [] {
        std::vector<icu::UnicodeString> words;
        for (const auto& [word, value] : svOrd()) {
            words.push_back(word);
        }
        std::sort(words.begin(), words.end(), [](const icu::UnicodeString& a, const icu::UnicodeString& b) {
            return a.length() != b.length() ? a.length() > b.length() : a < b;
        });
        icu::UnicodeString joined;
        for (const icu::UnicodeString& word : words) {
            if (!joined.isEmpty()) {
                joined.append(u'|');
            }
            joined.append(accentInsensitive(word));
        }
        return joined;
    }();
    return alternation;
}

std::optional<std::int64_t> deOrdinalValue(const icu::UnicodeString& word)
{
    const icu::UnicodeString folded = foldWord(word);
    if (const auto found = deOrd().find(folded); found != deOrd().end()) {
        return found->second;
    }
    for (const char16_t* ending : ordinalGermanEndings) {
        const icu::UnicodeString suffix(ending);
        if (folded.length() <= suffix.length() || !folded.endsWith(suffix)) {
            continue;
        }
        const std::optional<std::vector<icu::UnicodeString>> pieces
            = deSplitFused(icu::UnicodeString(folded, 0, folded.length() - suffix.length()));
        const std::optional<std::int64_t> value = pieces ? compose(*pieces, "de") : std::nullopt;
        if (value && *value >= 1 && *value <= 31) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace wordmere::NumwordsML
