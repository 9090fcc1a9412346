#include "WordmereEngine/Cleanup/ScaffoldDashes.h"

#include "WordmereEngine/Cleanup/FixedRegex.h"
#include "WordmereEngine/Cleanup/RegexUtil.h"
#include "WordmereEngine/UnicodeText.h"

#include <unicode/unistr.h>

namespace wordmere::ScaffoldPasses {

namespace {

// An en dash with a digit directly on both sides is a range and no clause break.
const FixedRegex& dashesClauseDash()
{
    static const FixedRegex regex(uR"(\s*(?:—|(?<!\d)–|–(?!\d))\s*)");
    return regex;
}

const FixedRegex& dashesDoubleHyphen()
{
    static const FixedRegex regex(uR"(\s+--\s+)");
    return regex;
}

const FixedRegex& dashesDoubledComma()
{
    static const FixedRegex regex(uR"(,\s*,)");
    return regex;
}

} // namespace

std::string stripEmDashes(std::string_view input, std::string_view mode)
{
    icu::UnicodeString text
        = RegexUtil::replaceTemplate(unicode::fromUtf8(input), dashesClauseDash().regex(), u", ");
    if (mode != "codeTerminal") {
        text = RegexUtil::replaceTemplate(text, dashesDoubleHyphen().regex(), u", ");
    }
    return unicode::toUtf8(RegexUtil::replaceTemplate(text, dashesDoubledComma().regex(), u","));
}

} // namespace wordmere::ScaffoldPasses
