#include "WordmereEngine/Cleanup/NumwordsMLFold.h"

#include "WordmereEngine/Cleanup/NumwordsMLLexicon.h"
#include "WordmereEngine/Cleanup/Regex.h"
#include "WordmereEngine/UnicodeText.h"

#include <cstdint>
#include <string_view>

namespace wordmere::NumwordsML {

icu::UnicodeString foldWord(const icu::UnicodeString& word)
{
    icu::UnicodeString lower = unicode::lowercased(word);
    lower.findAndReplace(u"ß", u"ss");
    return unicode::withoutDiacritics(lower);
}

icu::UnicodeString accentInsensitive(const icu::UnicodeString& folded)
{
    icu::UnicodeString fragment;
    for (std::int32_t i = 0; i < folded.length(); i = folded.moveIndex32(i, 1)) {
        const UChar32 c = folded.char32At(i);
        if (c == u's' && i + 1 < folded.length() && folded.charAt(i + 1) == u's') {
            fragment.append(u"(?:ss|ß)");
            ++i;
            continue;
        }
        const std::u16string_view letters = accentClass(c);
        if (!letters.empty()) {
            fragment.append(u'[')
                .append(
                    Regex::escapedPattern(icu::UnicodeString(letters.data(), std::int32_t(letters.size()))))
                .append(u']');
        } else {
            fragment.append(Regex::escapedPattern(icu::UnicodeString(c)));
        }
    }
    return fragment;
}

} // namespace wordmere::NumwordsML
