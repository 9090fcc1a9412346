#include "WordmereEngine/Cleanup/NumwordsMLCurrency.h"

#include "WordmereEngine/Cleanup/FixedRegex.h"
#include "WordmereEngine/Cleanup/NumwordsMLLanguageTable.h"
#include "WordmereEngine/Cleanup/NumwordsMLLexicon.h"
#include "WordmereEngine/Cleanup/NumwordsMLPatterns.h"
#include "WordmereEngine/Cleanup/NumwordsMLRunTail.h"
#include "WordmereEngine/Cleanup/NumwordsMLValue.h"
#include "WordmereEngine/Cleanup/ParsedNumber.h"
#include "WordmereEngine/Cleanup/RegexMatch.h"
#include "WordmereEngine/Cleanup/RegexUtil.h"
#include "WordmereEngine/UnicodeText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wordmere::NumwordsML {

namespace {

// Where the symbol stands: after the amount and one space («200 €»), or right before it («$20»).
enum class CurrencyPosition {
    after,
    before,
};

struct CurrencyRule {
    // The currency words, a pattern fragment.
    const char16_t* wordRe;
    const char16_t* sym;
    CurrencyPosition pos;
};

// A rule with its two patterns: the amount spoken in number words, and the amount in digits.
struct CurrencyPatterns {
    CurrencyRule rule;
    FixedRegex spoken;
    FixedRegex digits;
};

std::vector<CurrencyRule> currencyRules(std::string_view lang)
{
    if (lang == "sv") {
        return { { u"kronor|kronan|kr", u"kr", CurrencyPosition::after } };
    }
    if (lang == "de") {
        return { { u"euros?|euro", u"€", CurrencyPosition::after } };
    }
    if (lang == "es") {
        return { { u"euros?", u"€", CurrencyPosition::after },
            { u"d[óo]lares?", u"$", CurrencyPosition::before } };
    }
    if (lang == "fr") {
        return { { u"euros?", u"€", CurrencyPosition::after } };
    }
    if (lang == "pt") {
        return { { u"reais|real", u"R$", CurrencyPosition::before },
            { u"euros?", u"€", CurrencyPosition::after } };
    }
    return {};
}

CurrencyPatterns currencyPatterns(std::string_view lang, const CurrencyRule& rule)
{
    const icu::UnicodeString words = icu::UnicodeString(u"\\s+(?:") + rule.wordRe + u")\\b";
    return { rule,
        FixedRegex(icu::UnicodeString(u"\\b(?<n>") + runAlt(lang, false) + u")" + words,
            RegexOptions::caseInsensitive),
        FixedRegex(icu::UnicodeString(u"\\b((?:\\d{1,3}(?:[ .]\\d{3})+|\\d+)(?:,\\d+)?)") + words,
            RegexOptions::caseInsensitive) };
}

const std::vector<CurrencyPatterns>* currencyPatternsOf(std::string_view lang)
{
    static const LanguageTable<std::vector<CurrencyPatterns>> table([](std::string_view code) {
        std::vector<CurrencyPatterns> patterns;
        for (const CurrencyRule& rule : currencyRules(code)) {
            patterns.push_back(currencyPatterns(code, rule));
        }
        return patterns.empty() ? std::nullopt : std::optional(std::move(patterns));
    });
    return table.find(lang);
}

icu::UnicodeString currencyWritten(const CurrencyRule& rule, const icu::UnicodeString& amount)
{
    return rule.pos == CurrencyPosition::after ? amount + u" " + rule.sym : rule.sym + amount;
}

// The amount of digits as written («1.234,50»): the integer regrouped, the decimals copied.
std::optional<icu::UnicodeString> currencyDigitAmount(
    const icu::UnicodeString& written, const icu::UnicodeString& sep)
{
    icu::UnicodeString plain(written);
    plain.findAndReplace(u" ", u"").findAndReplace(u".", u"");
    const std::int32_t comma = plain.indexOf(u',');
    const icu::UnicodeString integer = comma < 0 ? plain : icu::UnicodeString(plain, 0, comma);
    const std::optional<std::int64_t> value = parsedNumber<std::int64_t>(unicode::toUtf8(integer));
    if (!value) {
        return std::nullopt;
    }
    icu::UnicodeString amount = thousands(*value, sep);
    if (comma >= 0) {
        amount.append(plain, comma, plain.length() - comma);
    }
    return amount;
}

icu::UnicodeString currencyApplyRule(const icu::UnicodeString& text, std::string_view lang,
    const CurrencyPatterns& patterns, const icu::UnicodeString& sep)
{
    const icu::UnicodeString spoken
        = RegexUtil::replaceMatches(text, patterns.spoken.regex(), [&](const RegexMatch& match) {
              const std::optional<RunTail> amount = runTail(match.group(u"n"), lang);
              return amount ? amount->lead + currencyWritten(patterns.rule, thousands(amount->value, sep))
                            : match.text();
          });
    return RegexUtil::replaceMatches(spoken, patterns.digits.regex(), [&](const RegexMatch& match) {
        const std::optional<icu::UnicodeString> amount = currencyDigitAmount(match.group(1), sep);
        return amount ? currencyWritten(patterns.rule, *amount) : match.text();
    });
}

} // namespace

icu::UnicodeString applyCurrency(const icu::UnicodeString& text, std::string_view lang)
{
    const std::vector<CurrencyPatterns>* rules = currencyPatternsOf(lang);
    const icu::UnicodeString* separator = sep(lang);
    if (rules == nullptr || separator == nullptr) {
        return text;
    }
    icu::UnicodeString result = text;
    for (const CurrencyPatterns& patterns : *rules) {
        result = currencyApplyRule(result, lang, patterns, *separator);
    }
    return result;
}

} // namespace wordmere::NumwordsML
