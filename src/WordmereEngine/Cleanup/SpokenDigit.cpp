#include "WordmereEngine/Cleanup/SpokenDigit.h"

#include "WordmereEngine/Cleanup/NumwordsMLFold.h"
#include "WordmereEngine/Cleanup/NumwordsMLLangConfig.h"
#include "WordmereEngine/Cleanup/NumwordsMLLexicon.h"

#include <array>
#include <cstdint>

namespace wordmere {

namespace {

bool spokenDigitAscii(const icu::UnicodeString& word)
{
    for (std::int32_t i = 0; i < word.length(); ++i) {
        if (word[i] < u'0' || word[i] > u'9') {
            return false;
        }
    }
    return !word.isEmpty();
}

bool spokenDigitEnglish(const icu::UnicodeString& word)
{
    static constexpr std::array<const char16_t*, 11> words { u"zero", u"oh", u"one", u"two", u"three",
        u"four", u"five", u"six", u"seven", u"eight", u"nine" };
    icu::UnicodeString lower(word);
    lower.toLower();
    for (const char16_t* digit : words) {
        if (lower == digit) {
            return true;
        }
    }
    return false;
}

bool spokenDigitMultilingual(const icu::UnicodeString& word, std::string_view lang)
{
    const NumwordsML::LangConfig* config = NumwordsML::langConfig(lang);
    if (config == nullptr) {
        return false;
    }
    const auto unit = config->units.find(NumwordsML::foldWord(word));
    return unit != config->units.end() && unit->second <= 9;
}

} // namespace

bool isSpokenDigit(const icu::UnicodeString& word, std::string_view lang)
{
    if (spokenDigitAscii(word)) {
        return true;
    }
    return lang == "en" ? spokenDigitEnglish(word) : spokenDigitMultilingual(word, lang);
}

} // namespace wordmere
