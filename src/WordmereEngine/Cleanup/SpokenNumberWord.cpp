#include "WordmereEngine/Cleanup/SpokenNumberWord.h"

#include "WordmereEngine/Cleanup/NumwordsMLFold.h"
#include "WordmereEngine/Cleanup/NumwordsMLLangConfig.h"
#include "WordmereEngine/Cleanup/NumwordsMLLexicon.h"
#include "WordmereEngine/Cleanup/NumwordsMLValue.h"

#include <array>
#include <cstdint>

namespace wordmere {

namespace {

bool spokenNumberAscii(const icu::UnicodeString& word)
{
    for (std::int32_t i = 0; i < word.length(); ++i) {
        if (word[i] < u'0' || word[i] > u'9') {
            return false;
        }
    }
    return !word.isEmpty();
}

bool spokenNumberEnglish(const icu::UnicodeString& word)
{
    static constexpr std::array<const char16_t*, 33> words { u"zero", u"oh", u"one", u"two", u"three",
        u"four", u"five", u"six", u"seven", u"eight", u"nine", u"ten", u"eleven", u"twelve", u"thirteen",
        u"fourteen", u"fifteen", u"sixteen", u"seventeen", u"eighteen", u"nineteen", u"twenty", u"thirty",
        u"forty", u"fifty", u"sixty", u"seventy", u"eighty", u"ninety", u"hundred", u"thousand", u"million",
        u"billion" };
    icu::UnicodeString lower(word);
    lower.toLower();
    for (const char16_t* number : words) {
        if (lower == number) {
            return true;
        }
    }
    return false;
}

} // namespace

bool isSpokenNumberWord(const icu::UnicodeString& word, std::string_view lang)
{
    if (spokenNumberAscii(word)) {
        return true;
    }
    if (lang == "en") {
        return spokenNumberEnglish(word);
    }
    return NumwordsML::langConfig(lang) != nullptr && NumwordsML::tokenNumberValue(word, lang).has_value();
}

bool isNumberConnector(const icu::UnicodeString& word, std::string_view lang)
{
    const NumwordsML::WordSet* words = NumwordsML::connectors(lang);
    return words != nullptr && words->contains(NumwordsML::foldWord(word));
}

} // namespace wordmere
