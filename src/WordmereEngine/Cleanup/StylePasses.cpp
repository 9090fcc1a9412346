#include "WordmereEngine/Cleanup/StylePasses.h"

#include "WordmereEngine/CharacterClass.h"
#include "WordmereEngine/CharacterString.h"
#include "WordmereEngine/Cleanup/CleanupText.h"
#include "WordmereEngine/Cleanup/FixedRegex.h"
#include "WordmereEngine/Cleanup/RegexMatch.h"
#include "WordmereEngine/Cleanup/RegexOptions.h"
#include "WordmereEngine/Cleanup/RegexUtil.h"
#include "WordmereEngine/UnicodeText.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace wordmere::StylePasses {

namespace {

constexpr std::array<std::u16string_view, 5> styleGreetings { u"hey", u"hi", u"yo", u"hello", u"sup" };

// What may stand before a sentence's first letter besides whitespace: «"(see», «1. item», «- item».
constexpr std::u16string_view styleLeadingCharacters = u"\"'(-\u20220123456789.";

constexpr std::u16string_view styleDigits = u"0123456789";

// The punctuation stripped from a token's edges before it is judged.
constexpr std::u16string_view styleEdgePunctuation = u".,!?;:()\"'";

bool styleIsOneOf(const icu::UnicodeString& character, std::u16string_view set)
{
    return character.length() == 1 && set.find(character.charAt(0)) != std::u16string_view::npos;
}

icu::UnicodeString styleText(std::u16string_view text)
{
    return icu::UnicodeString(text.data(), std::int32_t(text.size()));
}

// A full stop, exclamation or question mark with the whitespace after it, unless it closes a common
// abbreviation or follows a time such as «5 pm».
const FixedRegex& styleSentenceEnd()
{
    static const FixedRegex regex(uR"((?<!\ba\.m)(?<!\bp\.m)(?<!\be\.g)(?<!\bi\.e)(?<!\betc)(?<!\bvs))"
                                  uR"((?<!\bMr)(?<!\bMrs)(?<!\bMs)(?<!\bDr)(?<![0-9] am)(?<![0-9]am))"
                                  uR"((?<![0-9] pm)(?<![0-9]pm)([.!?])(\s+|$))",
        RegexOptions::caseInsensitive);
    return regex;
}

const FixedRegex& styleTrailingWhitespace()
{
    static const FixedRegex regex(uR"(\s+$)");
    return regex;
}

const FixedRegex& styleGreetingComma()
{
    static const FixedRegex regex(uR"(^(\s*)(\w+)(,)(\s+))");
    return regex;
}

// The index after the run of digits that starts at i.
std::int32_t styleDigitsEnd(const CharacterString& characters, std::int32_t i)
{
    while (i < characters.size() && styleIsOneOf(characters.character(i), styleDigits)) {
        ++i;
    }
    return i;
}

// The text with its first letter upper-cased, when only whitespace and the leading characters stand before
// it. Digits count as leading characters only as a list number, followed by a full stop («1. item»): a
// sentence that begins with a number has no letter to capitalise («16th of march», «5 gb»).
icu::UnicodeString styleCapFirstAlpha(const icu::UnicodeString& text)
{
    const CharacterString characters(text);
    for (std::int32_t i = 0; i < characters.size(); ++i) {
        if (styleIsOneOf(characters.character(i), styleDigits)) {
            i = styleDigitsEnd(characters, i);
            if (i == characters.size() || characters.character(i) != u".") {
                return text;
            }
        }
        const UChar32 first = characters.firstCodePoint(i);
        if (unicode::isLetter(first)) {
            return characters.slice(0, i) + unicode::uppercased(characters.character(i))
                + characters.slice(i + 1, characters.size());
        }
        if (!unicode::isWhitespace(first) && !styleIsOneOf(characters.character(i), styleLeadingCharacters)) {
            return text;
        }
    }
    return text;
}

std::vector<icu::UnicodeString> styleSplit(const icu::UnicodeString& text, char16_t separator)
{
    std::vector<icu::UnicodeString> pieces;
    std::int32_t start = 0;
    for (std::int32_t i = 0; i <= text.length(); ++i) {
        if (i == text.length() || text.charAt(i) == separator) {
            pieces.emplace_back(text, start, i - start);
            start = i + 1;
        }
    }
    return pieces;
}

icu::UnicodeString styleJoined(const std::vector<icu::UnicodeString>& pieces, char16_t separator)
{
    icu::UnicodeString joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            joined.append(separator);
        }
        joined.append(pieces[i]);
    }
    return joined;
}

bool styleIsListItem(const icu::UnicodeString& line)
{
    std::int32_t i = 0;
    while (i < line.length() && (line.charAt(i) == u' ' || line.charAt(i) == u'\t')) {
        ++i;
    }
    return i < line.length() && (line.charAt(i) == u'-' || line.charAt(i) == u'\u2022');
}

// Each sentence of the line, cut after its closing mark and the whitespace after it, capitalised.
icu::UnicodeString styleCapitalisedSentences(const icu::UnicodeString& line, const Regex& sentenceEnd)
{
    const std::optional<std::vector<RegexMatch>> ends = sentenceEnd.allMatches(line);
    if (!ends) {
        return line;
    }
    icu::UnicodeString result;
    std::int32_t pieceStart = 0;
    for (const RegexMatch& end : *ends) {
        result.append(styleCapFirstAlpha(icu::UnicodeString(line, pieceStart, end.range().end - pieceStart)));
        pieceStart = end.range().end;
    }
    return result.append(styleCapFirstAlpha(icu::UnicodeString(line, pieceStart)));
}

icu::UnicodeString styleSentenceCaps(const icu::UnicodeString& text)
{
    const std::optional<Regex>& sentenceEnd = styleSentenceEnd().regex();
    if (!sentenceEnd) {
        return text;
    }
    std::vector<icu::UnicodeString> lines = styleSplit(text, u'\n');
    for (icu::UnicodeString& line : lines) {
        if (!styleIsListItem(line)) {
            line = styleCapitalisedSentences(line, *sentenceEnd);
        }
    }
    return styleJoined(lines, u'\n');
}

icu::UnicodeString styleWithoutTrailingWhitespace(const icu::UnicodeString& text)
{
    return RegexUtil::replaceTemplate(text, styleTrailingWhitespace().regex(), u"");
}

icu::UnicodeString styleLastCharacter(const icu::UnicodeString& text)
{
    const CharacterString characters(text);
    return characters.size() > 0 ? characters.character(characters.size() - 1) : icu::UnicodeString();
}

icu::UnicodeString styleEnsureTerminal(const icu::UnicodeString& text)
{
    const icu::UnicodeString trimmed = styleWithoutTrailingWhitespace(text);
    if (trimmed.isEmpty()) {
        return trimmed;
    }
    const bool endsInWord = unicode::isLetterOrNumber(styleLastCharacter(trimmed).char32At(0));
    return endsInWord ? trimmed + u"." : trimmed;
}

bool styleIsGreeting(const icu::UnicodeString& word)
{
    const icu::UnicodeString lower = unicode::lowercased(word);
    return std::any_of(styleGreetings.begin(), styleGreetings.end(),
        [&](std::u16string_view greeting) { return lower == styleText(greeting); });
}

icu::UnicodeString styleDropGreetingComma(const icu::UnicodeString& text)
{
    const std::optional<Regex>& regex = styleGreetingComma().regex();
    const std::optional<std::vector<RegexMatch>> found = regex ? regex->firstMatch(text) : std::nullopt;
    if (!found || found->empty() || !styleIsGreeting(found->front().group(2))) {
        return text;
    }
    const RegexMatch& match = found->front();
    return match.group(1) + match.group(2) + match.group(4) + icu::UnicodeString(text, match.range().end);
}

icu::UnicodeString styleLowercaseNoCaps(const icu::UnicodeString& text)
{
    std::vector<icu::UnicodeString> lines = styleSplit(text, u'\n');
    for (icu::UnicodeString& line : lines) {
        std::vector<icu::UnicodeString> tokens = styleSplit(line, u' ');
        for (icu::UnicodeString& token : tokens) {
            if (!isProtectedToken(unicode::toUtf8(token))) {
                token = unicode::lowercased(token);
            }
        }
        line = styleJoined(tokens, u' ');
    }
    return styleJoined(lines, u'\n');
}

icu::UnicodeString styleExciteFinal(const icu::UnicodeString& text)
{
    icu::UnicodeString trimmed = styleWithoutTrailingWhitespace(text);
    if (trimmed.isEmpty() || trimmed.endsWith(u"?")) {
        return trimmed;
    }
    if (trimmed.endsWith(u"!")) {
        std::int32_t end = trimmed.length();
        while (end > 1 && trimmed.charAt(end - 2) == u'!') {
            --end;
        }
        trimmed.truncate(end);
        return trimmed;
    }
    if (trimmed.endsWith(u".")) {
        trimmed.truncate(trimmed.length() - 1);
    }
    return trimmed + u"!";
}

// The token without the edge punctuation on either side.
icu::UnicodeString styleTokenCore(const icu::UnicodeString& token)
{
    const CharacterString characters(token);
    std::int32_t first = 0;
    std::int32_t last = characters.size();
    while (first < last && styleIsOneOf(characters.character(first), styleEdgePunctuation)) {
        ++first;
    }
    while (last > first && styleIsOneOf(characters.character(last - 1), styleEdgePunctuation)) {
        --last;
    }
    return characters.slice(first, last);
}

bool styleHasCapitalAfterFirst(const CharacterString& characters)
{
    for (std::int32_t i = 1; i < characters.size(); ++i) {
        if (unicode::isUppercase(characters.firstCodePoint(i))) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string applyStyle(std::string_view input, TextCategory category, TextStyle style)
{
    const icu::UnicodeString text = unicode::fromUtf8(input);
    if (text::trimmed(text).isEmpty() || category == TextCategory::code) {
        return std::string(input);
    }
    switch (style) {
    case TextStyle::formal:
        return unicode::toUtf8(styleEnsureTerminal(styleSentenceCaps(text)));
    case TextStyle::casual:
        return unicode::toUtf8(styleEnsureTerminal(styleDropGreetingComma(styleSentenceCaps(text))));
    case TextStyle::veryCasual:
        return unicode::toUtf8(styleLowercaseNoCaps(styleEnsureTerminal(styleDropGreetingComma(text))));
    case TextStyle::excited:
        return unicode::toUtf8(styleExciteFinal(styleDropGreetingComma(styleSentenceCaps(text))));
    }
    return std::string(input);
}

bool isProtectedToken(std::string_view token)
{
    const icu::UnicodeString core = styleTokenCore(unicode::fromUtf8(token));
    const CharacterString characters(core);
    if (characters.size() == 0) {
        return false;
    }
    if (characters.size() > 1) {
        const bool acronym = core == unicode::uppercased(core) && core != unicode::lowercased(core);
        if (acronym || styleHasCapitalAfterFirst(characters)) {
            return true;
        }
    }
    return core.indexOf(u'@') >= 0 || core.indexOf(u"://") >= 0 || core.startsWith(u"www.");
}

} // namespace wordmere::StylePasses
