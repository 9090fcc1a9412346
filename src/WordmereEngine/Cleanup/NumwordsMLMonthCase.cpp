#include "WordmereEngine/Cleanup/NumwordsMLMonthCase.h"

#include "WordmereEngine/Cleanup/FixedRegex.h"
#include "WordmereEngine/Cleanup/NumwordsMLLanguageTable.h"
#include "WordmereEngine/Cleanup/NumwordsMLPatterns.h"
#include "WordmereEngine/Cleanup/RegexUtil.h"
#include "WordmereEngine/UnicodeText.h"

#include <cstdint>
#include <optional>

namespace wordmere::NumwordsML {

namespace {

const std::optional<Regex>* monthRegex(std::string_view lang)
{
    static const LanguageTable<FixedRegex> table([](std::string_view code) -> std::optional<FixedRegex> {
        const icu::UnicodeString names = monthAlt(code);
        if (names.isEmpty()) {
            return std::nullopt;
        }
        return FixedRegex(icu::UnicodeString(u"\\b(?:") + names + u")\\b", RegexOptions::caseInsensitive);
    });
    const FixedRegex* regex = table.find(lang);
    return regex == nullptr ? nullptr : &regex->regex();
}

icu::UnicodeString monthCapitalized(const icu::UnicodeString& name)
{
    const std::int32_t firstEnd = name.moveIndex32(0, 1);
    return unicode::uppercased(icu::UnicodeString(name, 0, firstEnd))
        + unicode::lowercased(icu::UnicodeString(name, firstEnd));
}

} // namespace

icu::UnicodeString normalizeMonthCase(const icu::UnicodeString& text, std::string_view lang)
{
    const std::optional<Regex>* regex = monthRegex(lang);
    if (regex == nullptr) {
        return text;
    }
    const bool capitalized = lang == "de";
    return RegexUtil::replaceFn(text, *regex, [&](const icu::UnicodeString& name) {
        return capitalized ? monthCapitalized(name) : unicode::lowercased(name);
    });
}

} // namespace wordmere::NumwordsML
