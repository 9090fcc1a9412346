#include "WordmereEngine/NumberSpellings.h"

#include "WordmereEngine/ProtectedRanges.h"
#include "WordmereEngine/RegexSearch.h"
#include "WordmereEngine/UnicodeStringHash.h"

#include <unordered_map>
#include <vector>

namespace wordmere {

namespace {

const icu::RegexPattern& groupedNumber()
{
    static const auto pattern = compilePattern(u"^(?:[0-9]+|[0-9]{1,3}(?:,[0-9]{3})+)(?:\\.[0-9]+)?$");
    return *pattern;
}

// The protected tokens of a text that are plain numbers, with their ranges.
std::vector<std::pair<Utf16Range, icu::UnicodeString>> plainNumbers(const icu::UnicodeString& text)
{
    std::vector<std::pair<Utf16Range, icu::UnicodeString>> numbers;
    for (const Utf16Range& range : protectedRanges(text)) {
        icu::UnicodeString token(text, range.start, range.length());
        if (matchesWhole(groupedNumber(), token)) {
            numbers.emplace_back(range, std::move(token));
        }
    }
    return numbers;
}

icu::UnicodeString valueKey(const icu::UnicodeString& number)
{
    icu::UnicodeString key(number);
    key.findAndReplace(u",", u"");
    return key;
}

struct Spellings {
    std::vector<icu::UnicodeString> spellings;
    std::size_t handedOut = 0;
};

} // namespace

icu::UnicodeString restoreEquivalentNumberSpellings(
    const icu::UnicodeString& text, const icu::UnicodeString& original)
{
    std::unordered_map<icu::UnicodeString, Spellings, UnicodeStringHash> byValue;
    for (const auto& [range, number] : plainNumbers(original)) {
        byValue[valueKey(number)].spellings.push_back(number);
    }
    std::vector<std::pair<Utf16Range, icu::UnicodeString>> replacements;
    for (const auto& [range, number] : plainNumbers(text)) {
        const auto found = byValue.find(valueKey(number));
        if (found != byValue.end() && found->second.handedOut < found->second.spellings.size()) {
            replacements.emplace_back(range, found->second.spellings[found->second.handedOut++]);
        }
    }
    icu::UnicodeString result(text);
    for (auto it = replacements.rbegin(); it != replacements.rend(); ++it) {
        result.replace(it->first.start, it->first.length(), it->second);
    }
    return result;
}

bool isNumberUnit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || c == u',' || c == u'.';
}

bool sameNumber(const icu::UnicodeString& a, const icu::UnicodeString& b)
{
    return a == b
        || (matchesWhole(groupedNumber(), a) && matchesWhole(groupedNumber(), b)
            && valueKey(a) == valueKey(b));
}

} // namespace wordmere
