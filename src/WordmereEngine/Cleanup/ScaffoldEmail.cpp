#include "WordmereEngine/Cleanup/ScaffoldEmail.h"

#include "WordmereEngine/CharacterClass.h"
#include "WordmereEngine/Cleanup/CleanupText.h"
#include "WordmereEngine/Cleanup/FixedRegex.h"
#include "WordmereEngine/Cleanup/RegexOptions.h"
#include "WordmereEngine/Cleanup/RegexUtil.h"
#include "WordmereEngine/UnicodeText.h"

#include <unicode/unistr.h>

#include <cstdint>
#include <vector>

namespace wordmere::ScaffoldPasses {

namespace {

const FixedRegex& emailGreeting()
{
    static const FixedRegex regex(
        uR"(^\s*((?:Hi|Hey|Hello|Dear)\s+[A-Za-z][A-Za-z'’.-]*),\s+(?=\S))", RegexOptions::caseInsensitive);
    return regex;
}

const FixedRegex& emailSignOff()
{
    static const FixedRegex regex(
        uR"(,\s+(?:[Tt]hanks(?:\s+so\s+much)?|[Cc]heers|[Bb]est(?:,?\s+[A-Z][A-Za-z'’-]*)?)[.!]?\s*$)");
    return regex;
}

const FixedRegex& emailLowercaseParagraphStart()
{
    static const FixedRegex regex(uR"(\n\n([a-z]))");
    return regex;
}

// ", thanks" becomes ".", a blank line and "Thanks".
icu::UnicodeString emailSignOffParagraph(const icu::UnicodeString& match)
{
    std::int32_t start = 0;
    while (start < match.length()
        && (match.charAt(start) == u',' || unicode::isWhitespace(match.char32At(start)))) {
        start = match.moveIndex32(start, 1);
    }
    const icu::UnicodeString phrase = text::trimmed(icu::UnicodeString(match, start));
    return icu::UnicodeString(u".\n\n") + text::capitalizedFirst(phrase);
}

} // namespace

std::string emailLayout(std::string_view input, std::string_view mode)
{
    if (mode != "email") {
        return std::string(input);
    }
    icu::UnicodeString text = RegexUtil::replaceGroups(unicode::fromUtf8(input), emailGreeting().regex(),
        [](const std::vector<icu::UnicodeString>& groups) { return groups[1] + u",\n\n"; });
    text = RegexUtil::replaceFn(text, emailSignOff().regex(), emailSignOffParagraph);
    return unicode::toUtf8(RegexUtil::replaceGroups(
        text, emailLowercaseParagraphStart().regex(), [](const std::vector<icu::UnicodeString>& groups) {
            return icu::UnicodeString(u"\n\n") + unicode::uppercased(groups[1]);
        }));
}

} // namespace wordmere::ScaffoldPasses
