#include "WordmereEngine/Cleanup/NumwordsML.h"

#include "WordmereEngine/Cleanup/NumwordsMLCardinalRuns.h"
#include "WordmereEngine/Cleanup/NumwordsMLClock.h"
#include "WordmereEngine/Cleanup/NumwordsMLCurrency.h"
#include "WordmereEngine/Cleanup/NumwordsMLDates.h"
#include "WordmereEngine/Cleanup/NumwordsMLDecimals.h"
#include "WordmereEngine/Cleanup/NumwordsMLLexicon.h"
#include "WordmereEngine/Cleanup/NumwordsMLMonthCase.h"
#include "WordmereEngine/Cleanup/NumwordsMLPercent.h"

#include <utility>

namespace wordmere::NumwordsML {

namespace {

constexpr int digitizeRoundLimit = 64;

// One round of the steps, in their order.
icu::UnicodeString digitizeRound(
    const icu::UnicodeString& text, std::string_view lang, const icu::UnicodeString& separator)
{
    // Decimals come before money: the currency step reads only the number words right before the currency
    // word, and would take «zwei komma fünf Euro» for 5 €; read first, the amount is «2,5 Euro».
    icu::UnicodeString result = applyDecimals(text, lang);
    result = applyCurrency(result, lang);
    result = applyClock(result, lang);
    result = applyDates(result, lang);
    result = applyPercent(result, lang);
    result = digitizeCardinalRuns(result, lang, separator);
    return normalizeMonthCase(result, lang);
}

} // namespace

icu::UnicodeString digitizeNumbers(const icu::UnicodeString& text, std::string_view lang)
{
    const icu::UnicodeString* separator = sep(lang);
    if (text.isEmpty() || langConfig(lang) == nullptr || separator == nullptr) {
        return text;
    }
    // A round can leave words that read differently once their neighbours are digits («halb drei» after a
    // run that could not be read whole), so the rounds go on until one changes nothing: digitizing twice then
    // equals digitizing once. Every round that changes the text writes words as digits or symbols, so the
    // rounds end; the bound only guards that.
    icu::UnicodeString result = text;
    for (int round = 0; round < digitizeRoundLimit; ++round) {
        icu::UnicodeString next = digitizeRound(result, lang, *separator);
        if (next == result) {
            break;
        }
        result = std::move(next);
    }
    return result;
}

} // namespace wordmere::NumwordsML
