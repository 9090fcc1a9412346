#include "WordmereEngine/Cleanup/ScaffoldDenoise.h"

#include "WordmereEngine/Cleanup/CleanupText.h"
#include "WordmereEngine/Cleanup/FixedRegex.h"
#include "WordmereEngine/Cleanup/RegexOptions.h"
#include "WordmereEngine/Cleanup/RegexUtil.h"
#include "WordmereEngine/UnicodeText.h"

#include <unicode/unistr.h>

namespace wordmere::ScaffoldPasses {

namespace {

const FixedRegex& denoiseHesitations()
{
    // The two-word acknowledgement comes first, so that «uh-huh» and «uh huh» go as a whole.
    static const FixedRegex regex(
        uR"(\b(?:uh[\s-]huh|um+|uh+|uhm+|erm+|ah+|mm+|hmm+|mhm)\b)", RegexOptions::caseInsensitive);
    return regex;
}

const FixedRegex& denoiseDoubledFunctionWord()
{
    static const FixedRegex regex(uR"(\b(the|a|an|i|to|we|is|it|you|and|of|in|so|but|he|she|they|was|that|)"
                                  uR"(this|my|for|we're|i'm|i'll|don't|just|with|at|on|if|then|when|what|)"
                                  uR"(get|can|could|would|should|do|did|are|were|be|been)\s+\1\b)",
        RegexOptions::caseInsensitive);
    return regex;
}

const FixedRegex& denoiseRepeatedPhrase()
{
    static const FixedRegex regex(
        uR"(\b([\w'’]+(?:\s+[\w'’]+){1,2})(?:\s+\1)+\b)", RegexOptions::caseInsensitive);
    return regex;
}

const FixedRegex& denoiseSpaceBeforePunctuation()
{
    static const FixedRegex regex(uR"(\s+([,.!?]))");
    return regex;
}

const FixedRegex& denoiseStrayCommas()
{
    static const FixedRegex regex(uR"((^|[,.!?]\s*)[,]+)");
    return regex;
}

const FixedRegex& denoiseWhitespaceRun()
{
    static const FixedRegex regex(uR"(\s{2,})");
    return regex;
}

} // namespace

std::string denoise(std::string_view input)
{
    icu::UnicodeString text = unicode::fromUtf8(input);
    text = RegexUtil::replaceTemplate(text, denoiseHesitations().regex(), u"");
    // Twice, so that a word said three times ends as one.
    text = RegexUtil::replaceTemplate(text, denoiseDoubledFunctionWord().regex(), u"$1");
    text = RegexUtil::replaceTemplate(text, denoiseDoubledFunctionWord().regex(), u"$1");
    text = RegexUtil::replaceTemplate(text, denoiseRepeatedPhrase().regex(), u"$1");
    text = RegexUtil::replaceTemplate(text, denoiseSpaceBeforePunctuation().regex(), u"$1");
    text = RegexUtil::replaceTemplate(text, denoiseStrayCommas().regex(), u"$1");
    text = RegexUtil::replaceTemplate(text, denoiseWhitespaceRun().regex(), u" ");
    return unicode::toUtf8(text::trimmed(text));
}

} // namespace wordmere::ScaffoldPasses
