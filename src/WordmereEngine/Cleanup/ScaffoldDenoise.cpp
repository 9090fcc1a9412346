#include "WordmereEngine/Cleanup/ScaffoldDenoise.h"

#include "WordmereEngine/Cleanup/CleanupText.h"
#include "WordmereEngine/Cleanup/FixedRegex.h"
#include "WordmereEngine/Cleanup/RegexOptions.h"
#include "WordmereEngine/Cleanup/RegexUtil.h"
#include "WordmereEngine/Cleanup/SpokenNumberWord.h"
#include "WordmereEngine/UnicodeText.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace wordmere::ScaffoldPasses {

namespace {

const FixedRegex& denoiseHesitations()
{
    // The two-word acknowledgement comes first, so that «uh-huh» and «uh huh» go as a whole.
    static const FixedRegex regex(
        uR"(\b(?:uh[\s-]huh|um+|uh+|uhm+|erm+|ah+|mm+|hmm+|mhm)\b)", RegexOptions::caseInsensitive);
    return regex;
}

// The sounds that are no word in the other languages: «um» is a German and a Portuguese word («um zu helfen»,
// «vinte e um»), so the English «um» and «uh» families stay.
const FixedRegex& denoiseHesitationsMultilingual()
{
    static const FixedRegex regex(uR"(\b(?:erm+|ah+|mm+|hmm+|mhm)\b)", RegexOptions::caseInsensitive);
    return regex;
}

// The function words whose doubling is a stutter, lower case.
constexpr std::array<const char16_t*, 45> denoiseFunctionWords { u"the", u"a", u"an", u"i", u"to", u"we",
    u"is", u"it", u"you", u"and", u"of", u"in", u"so", u"but", u"he", u"she", u"they", u"was", u"that",
    u"this", u"my", u"for", u"we're", u"i'm", u"i'll", u"don't", u"just", u"with", u"at", u"on", u"if",
    u"then", u"when", u"what", u"get", u"can", u"could", u"would", u"should", u"do", u"did", u"are", u"were",
    u"be", u"been" };

const FixedRegex& denoiseDoubledFunctionWord()
{
    static const FixedRegex regex = [] {
        icu::UnicodeString pattern(uR"(\b()");
        for (std::size_t i = 0; i < denoiseFunctionWords.size(); ++i) {
            pattern.append(i == 0 ? u"" : u"|").append(denoiseFunctionWords[i]);
        }
        return FixedRegex(pattern.append(uR"()\s+\1\b)"), RegexOptions::caseInsensitive);
    }();
    return regex;
}

// Whether a letter or digit stands at the index (none past either end), or just before it.
bool denoiseAlnumAt(const icu::UnicodeString& text, std::int32_t index)
{
    return index >= 0 && index < text.length() && u_isalnum(text.char32At(index));
}

bool denoiseAlnumBefore(const icu::UnicodeString& text, std::int32_t index)
{
    return index > 0 && u_isalnum(text.char32At(text.moveIndex32(index, -1)));
}

// Whether the case-folded text holds a function word standing alone, a run of characters that are neither
// letters nor digits, and the same word again standing alone. The doubled-word pattern matches only where
// this holds: it compares case-folded text, its word boundaries stand beside characters that are no letter
// or digit (and folding leaves those as they are), and white space is no letter or digit either. The scan
// costs far less than the pattern's search, which tries every word at every word boundary.
bool denoiseMayHoldDoubledWord(const icu::UnicodeString& text)
{
    icu::UnicodeString folded(text);
    folded.foldCase();
    for (const char16_t* word : denoiseFunctionWords) {
        const icu::UnicodeString literal(word);
        for (std::int32_t at = folded.indexOf(literal); at >= 0; at = folded.indexOf(literal, at + 1)) {
            if (denoiseAlnumBefore(folded, at)) {
                continue;
            }
            const std::int32_t gap = at + literal.length();
            std::int32_t next = gap;
            while (next < folded.length() && !u_isalnum(folded.char32At(next))) {
                next = folded.moveIndex32(next, 1);
            }
            if (next > gap && folded.compare(next, literal.length(), literal) == 0
                && !denoiseAlnumAt(folded, next + literal.length())) {
                return true;
            }
        }
    }
    return false;
}

icu::UnicodeString denoiseDoubledWords(const icu::UnicodeString& text)
{
    return denoiseMayHoldDoubledWord(text)
        ? RegexUtil::replaceTemplate(text, denoiseDoubledFunctionWord().regex(), u"$1")
        : text;
}

const FixedRegex& denoiseRepeatedPhrase()
{
    static const FixedRegex regex(
        uR"(\b([\w'’]+(?:\s+[\w'’]+){1,2})(?:\s+\1)+\b)", RegexOptions::caseInsensitive);
    return regex;
}

// Whether the phrase (words parted by white space) is a spoken number: number words, joined by the language's
// connector, repeat in a number read word by word («five five five one two one two», «vinte e vinte e
// cinco»), which is no stutter.
bool denoiseNumberPhrase(const icu::UnicodeString& phrase, std::string_view lang)
{
    bool anyNumber = false;
    std::int32_t start = 0;
    while (start < phrase.length()) {
        std::int32_t end = start;
        while (end < phrase.length() && !u_isUWhiteSpace(phrase.char32At(end))) {
            end = phrase.moveIndex32(end, 1);
        }
        const icu::UnicodeString word = phrase.tempSubStringBetween(start, end);
        if (isSpokenNumberWord(word, lang)) {
            anyNumber = true;
        } else if (end > start && !isNumberConnector(word, lang)) {
            return false;
        }
        start = end < phrase.length() ? phrase.moveIndex32(end, 1) : end;
    }
    return anyNumber;
}

icu::UnicodeString denoiseRepeatedPhrases(const icu::UnicodeString& text, std::string_view lang)
{
    return RegexUtil::replaceGroups(
        text, denoiseRepeatedPhrase().regex(), [lang](const std::vector<icu::UnicodeString>& groups) {
            return denoiseNumberPhrase(groups[1], lang) ? groups[0] : groups[1];
        });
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
    return denoise(input, "en");
}

std::string denoise(std::string_view input, std::string_view lang)
{
    icu::UnicodeString text = unicode::fromUtf8(input);
    const FixedRegex& hesitations = lang == "en" ? denoiseHesitations() : denoiseHesitationsMultilingual();
    text = RegexUtil::replaceTemplate(text, hesitations.regex(), u"");
    // Twice, so that a word said three times ends as one.
    text = denoiseDoubledWords(text);
    text = denoiseDoubledWords(text);
    text = denoiseRepeatedPhrases(text, lang);
    text = RegexUtil::replaceTemplate(text, denoiseSpaceBeforePunctuation().regex(), u"$1");
    text = RegexUtil::replaceTemplate(text, denoiseStrayCommas().regex(), u"$1");
    text = RegexUtil::replaceTemplate(text, denoiseWhitespaceRun().regex(), u" ");
    return unicode::toUtf8(text::trimmed(text));
}

} // namespace wordmere::ScaffoldPasses
