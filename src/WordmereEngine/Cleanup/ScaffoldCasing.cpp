#include "WordmereEngine/Cleanup/ScaffoldCasing.h"

#include "WordmereEngine/CharacterClass.h"
#include "WordmereEngine/Cleanup/CleanupText.h"
#include "WordmereEngine/Cleanup/FixedRegex.h"
#include "WordmereEngine/Cleanup/Regex.h"
#include "WordmereEngine/Cleanup/RegexOptions.h"
#include "WordmereEngine/Cleanup/RegexUtil.h"
#include "WordmereEngine/UnicodeText.h"

#include <unicode/unistr.h>

#include <array>
#include <cstdint>
#include <optional>

namespace wordmere::ScaffoldPasses {

namespace {

constexpr std::array<const char16_t*, 16> casingProperWords {
    u"monday",
    u"tuesday",
    u"wednesday",
    u"thursday",
    u"friday",
    u"saturday",
    u"sunday",
    u"january",
    u"february",
    u"april",
    u"june",
    u"july",
    u"september",
    u"october",
    u"november",
    u"december",
};

struct CasingRewrite {
    FixedRegex pattern;
    icu::UnicodeString replacement;
};

CasingRewrite casingProperWordRewrite(const icu::UnicodeString& word)
{
    return { FixedRegex(icu::UnicodeString(uR"(\b)") + word + uR"(\b)", RegexOptions::caseInsensitive),
        text::capitalizedFirst(word) };
}

const std::vector<CasingRewrite>& casingProperWordRewrites()
{
    static const std::vector<CasingRewrite> rewrites = [] {
        std::vector<CasingRewrite> built;
        for (const char16_t* word : casingProperWords) {
            built.push_back(casingProperWordRewrite(word));
        }
        return built;
    }();
    return rewrites;
}

// The contractions written out in the e-mail and long-form modes, in this order.
const std::vector<CasingRewrite>& casingContractions()
{
    static const std::vector<CasingRewrite> rewrites = [] {
        std::vector<CasingRewrite> built;
        built.push_back({ FixedRegex(uR"(\bgonna\b)", RegexOptions::caseInsensitive), u"going to" });
        built.push_back({ FixedRegex(uR"(\bwanna\b)", RegexOptions::caseInsensitive), u"want to" });
        built.push_back({ FixedRegex(uR"(\bgotta\b)", RegexOptions::caseInsensitive), u"got to" });
        return built;
    }();
    return rewrites;
}

const FixedRegex& casingApostropheCause()
{
    static const FixedRegex regex(uR"((?<![A-Za-z])['’]cause\b)", RegexOptions::caseInsensitive);
    return regex;
}

const FixedRegex& casingCuz()
{
    static const FixedRegex regex(uR"(\bcuz\b)", RegexOptions::caseInsensitive);
    return regex;
}

// The word with a capital first character when the source's first letter is upper case.
icu::UnicodeString casingMatchCase(const icu::UnicodeString& word, const icu::UnicodeString& source)
{
    for (std::int32_t i = 0; i < source.length(); i = source.moveIndex32(i, 1)) {
        const UChar32 c = source.char32At(i);
        if (unicode::isLetter(c)) {
            return unicode::isUppercase(c) ? text::capitalizedFirst(word) : word;
        }
    }
    return word;
}

} // namespace

std::string propercase(
    std::string_view input, std::string_view mode, const std::vector<std::string>& vocabulary)
{
    if (mode == "codeTerminal") {
        return std::string(input);
    }
    icu::UnicodeString text = unicode::fromUtf8(input);
    for (const CasingRewrite& rewrite : casingProperWordRewrites()) {
        text = RegexUtil::replaceTemplate(text, rewrite.pattern.regex(), rewrite.replacement);
    }
    for (const std::string& written : vocabulary) {
        const icu::UnicodeString term = unicode::fromUtf8(written);
        text = RegexUtil::replaceTemplate(text,
            icu::UnicodeString(uR"(\b)") + Regex::escapedPattern(term) + uR"(\b)",
            RegexOptions::caseInsensitive, Regex::escapedTemplate(term));
    }
    return unicode::toUtf8(text);
}

std::string expandContractions(std::string_view input, std::string_view mode)
{
    icu::UnicodeString text = unicode::fromUtf8(input);
    if (mode == "email" || mode == "longForm") {
        for (const CasingRewrite& contraction : casingContractions()) {
            text = RegexUtil::replaceFn(
                text, contraction.pattern.regex(), [&](const icu::UnicodeString& match) {
                    return casingMatchCase(contraction.replacement, match);
                });
        }
    }
    if (mode != "codeTerminal" && mode != "quickChat") {
        text = RegexUtil::replaceFn(
            text, casingApostropheCause().regex(), [](const icu::UnicodeString& match) {
                return casingMatchCase(u"because", icu::UnicodeString(match, match.moveIndex32(0, 1)));
            });
        text = RegexUtil::replaceFn(text, casingCuz().regex(),
            [](const icu::UnicodeString& match) { return casingMatchCase(u"because", match); });
    }
    return unicode::toUtf8(text);
}

} // namespace wordmere::ScaffoldPasses
