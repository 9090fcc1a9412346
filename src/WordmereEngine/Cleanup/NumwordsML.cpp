#include "WordmereEngine/Cleanup/NumwordsML.h"

#include "WordmereEngine/Cleanup/NumwordsMLCardinalRuns.h"
#include "WordmereEngine/Cleanup/NumwordsMLClock.h"
#include "WordmereEngine/Cleanup/NumwordsMLCurrency.h"
#include "WordmereEngine/Cleanup/NumwordsMLDates.h"
#include "WordmereEngine/Cleanup/NumwordsMLDecimals.h"
#include "WordmereEngine/Cleanup/NumwordsMLLexicon.h"
#include "WordmereEngine/Cleanup/NumwordsMLMonthCase.h"
#include "WordmereEngine/Cleanup/NumwordsMLPercent.h"

namespace wordmere::NumwordsML {

icu::UnicodeString digitizeNumbers(const icu::UnicodeString& text, std::string_view lang)
{
    const icu::UnicodeString* separator = sep(lang);
    if (text.isEmpty() || langConfig(lang) == nullptr || separator == nullptr) {
        return text;
    }
    // Decimals come before money: the currency step reads only the number words right before the currency
    // word, and would take «zwei komma fünf Euro» for 5 €; read first, the amount is «2,5 Euro».
    icu::UnicodeString result = applyDecimals(text, lang);
    result = applyCurrency(result, lang);
    result = applyClock(result, lang);
    result = applyDates(result, lang);
    result = applyPercent(result, lang);
    result = digitizeCardinalRuns(result, lang, *separator);
    return normalizeMonthCase(result, lang);
}

} // namespace wordmere::NumwordsML
