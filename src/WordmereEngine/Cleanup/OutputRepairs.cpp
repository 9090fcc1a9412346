#include "WordmereEngine/Cleanup/OutputRepairs.h"

#include "WordmereEngine/Cleanup/CleanupText.h"
#include "WordmereEngine/Cleanup/DictionaryWords.h"
#include "WordmereEngine/Cleanup/FixedRegex.h"
#include "WordmereEngine/Cleanup/Levenshtein.h"
#include "WordmereEngine/Cleanup/ParsedNumber.h"
#include "WordmereEngine/Cleanup/Regex.h"
#include "WordmereEngine/Cleanup/RegexCache.h"
#include "WordmereEngine/Cleanup/RegexUtil.h"
#include "WordmereEngine/UnicodeText.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <optional>
#include <unordered_set>

namespace wordmere::OutputGuards {

namespace {

using RepairWords = std::vector<icu::UnicodeString>;

constexpr std::array<std::u16string_view, 58> repairStopCaps { u"i", u"the", u"a", u"an", u"ok", u"okay",
    u"hi", u"hey", u"hello", u"dear", u"monday", u"tuesday", u"wednesday", u"thursday", u"friday",
    u"saturday", u"sunday", u"january", u"february", u"march", u"april", u"may", u"june", u"july", u"august",
    u"september", u"october", u"november", u"december", u"actually", u"anyway", u"also", u"well", u"oh",
    u"yeah", u"yes", u"no", u"so", u"like", u"who", u"what", u"when", u"where", u"why", u"how", u"please",
    u"thanks", u"thank", u"and", u"but", u"then", u"just", u"wait", u"right", u"now", u"today", u"tomorrow",
    u"tonight" };

constexpr std::array<std::u16string_view, 34> repairStopGarble { u"the", u"a", u"an", u"and", u"or", u"but",
    u"to", u"of", u"in", u"on", u"at", u"for", u"with", u"from", u"this", u"that", u"these", u"those", u"is",
    u"are", u"was", u"were", u"be", u"been", u"have", u"has", u"had", u"it", u"he", u"she", u"they", u"we",
    u"you", u"i" };

constexpr std::array<std::u16string_view, 6> repairSuffixes { u"s", u"es", u"ed", u"ing", u"ly", u"d" };

icu::UnicodeString repairString(std::u16string_view text)
{
    return icu::UnicodeString(text.data(), std::int32_t(text.size()));
}

template <std::size_t Size>
bool repairListed(const std::array<std::u16string_view, Size>& list, const icu::UnicodeString& word)
{
    return std::any_of(list.begin(), list.end(), [&](std::u16string_view entry) {
        return word == icu::UnicodeString(false, entry.data(), std::int32_t(entry.size()));
    });
}

std::string repairUtf8(const icu::UnicodeString& text)
{
    return unicode::toUtf8(text);
}

const std::optional<Regex>& repairTokenRegex()
{
    static const FixedRegex regex(u"[A-Za-z][A-Za-z'\u2019]*");
    return regex.regex();
}

RepairWords repairTokens(const icu::UnicodeString& text)
{
    RepairWords tokens;
    const std::optional<Regex>& regex = repairTokenRegex();
    if (!regex) {
        return tokens;
    }
    for (const RegexMatch& match : regex->allMatches(text).value_or(std::vector<RegexMatch> {})) {
        tokens.push_back(match.text());
    }
    return tokens;
}

RepairWords repairDistinct(const RepairWords& words)
{
    RepairWords distinct;
    std::unordered_set<std::u16string> seen;
    for (const icu::UnicodeString& word : words) {
        if (seen.insert(std::u16string(word.getBuffer(), std::size_t(word.length()))).second) {
            distinct.push_back(word);
        }
    }
    return distinct;
}

bool repairContains(const RepairWords& words, const icu::UnicodeString& word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

// Whether each UTF-16 unit of the text is a user-perceived character of its own: no unit can join another.
bool repairSimpleUnits(const icu::UnicodeString& text)
{
    for (std::int32_t i = 0; i < text.length(); ++i) {
        const char16_t c = text.charAt(i);
        if (c >= 0x0300 || c == u'\r') {
            return false;
        }
    }
    return true;
}

// The user-perceived characters of a text.
RepairWords repairCharacters(const icu::UnicodeString& text)
{
    if (!repairSimpleUnits(text)) {
        return text::characters(text);
    }
    RepairWords characters;
    characters.reserve(std::size_t(text.length()));
    for (std::int32_t i = 0; i < text.length(); ++i) {
        characters.emplace_back(text.charAt(i));
    }
    return characters;
}

std::int32_t repairLength(const icu::UnicodeString& text)
{
    return repairSimpleUnits(text) ? text.length() : text::characterCount(text);
}

bool repairStartsUpper(const icu::UnicodeString& text)
{
    return !text.isEmpty() && u_isUUppercase(text.char32At(0));
}

bool repairStartsLower(const icu::UnicodeString& text)
{
    return !text.isEmpty() && u_isULowercase(text.char32At(0));
}

icu::UnicodeString repairWordPattern(const icu::UnicodeString& word)
{
    return u"\\b" + Regex::escapedPattern(word) + u"\\b";
}

icu::UnicodeString repairReplaceWord(
    const icu::UnicodeString& text, const icu::UnicodeString& word, const icu::UnicodeString& replacement)
{
    return RegexUtil::replaceTemplate(
        text, repairWordPattern(word), RegexOptions::none, Regex::escapedTemplate(replacement));
}

std::string repairTag(const char* kind, const icu::UnicodeString& from, const icu::UnicodeString& to)
{
    return std::string(kind) + ":" + repairUtf8(from) + "->" + repairUtf8(to);
}

bool repairInDictionary(const icu::UnicodeString& word, const WordLookup& dictionary)
{
    return dictionary.contains(repairUtf8(word));
}

bool repairInflected(const icu::UnicodeString& word, const WordLookup& dictionary)
{
    if (repairInDictionary(word, dictionary)) {
        return true;
    }
    const std::int32_t length = repairLength(word);
    for (const std::u16string_view suffix : repairSuffixes) {
        const icu::UnicodeString ending = repairString(suffix);
        if (!word.endsWith(ending) || length - ending.length() < 3) {
            continue;
        }
        const icu::UnicodeString stem(word, 0, word.length() - ending.length());
        if (repairInDictionary(stem, dictionary)) {
            return true;
        }
        if ((suffix == u"ing" || suffix == u"ed") && repairInDictionary(stem + u"e", dictionary)) {
            return true;
        }
    }
    return false;
}

bool repairEditLE2(const icu::UnicodeString& a, const icu::UnicodeString& b)
{
    if (std::abs(repairLength(a) - repairLength(b)) >= 3) {
        return false;
    }
    const RepairWords first = repairCharacters(a);
    const RepairWords second = repairCharacters(b);
    const std::int32_t distance = levenshteinDistance(
        std::int32_t(first.size()), std::int32_t(second.size()),
        [&](std::int32_t i, std::int32_t j) { return first[std::size_t(i)] == second[std::size_t(j)]; }, 2);
    return distance <= 2;
}

bool repairEditLE1(const icu::UnicodeString& a, const icu::UnicodeString& b)
{
    if (a == b) {
        return true;
    }
    if (std::abs(repairLength(a) - repairLength(b)) > 1) {
        return false;
    }
    const RepairWords first = repairCharacters(a);
    const RepairWords second = repairCharacters(b);
    const RepairWords& longer = first.size() >= second.size() ? first : second;
    const RepairWords& shorter = first.size() >= second.size() ? second : first;
    if (longer.size() - shorter.size() > 1) {
        return false;
    }
    const auto firstDifference
        = std::size_t(std::mismatch(shorter.begin(), shorter.end(), longer.begin()).first - shorter.begin());
    if (longer.size() == shorter.size()) {
        return std::equal(shorter.begin() + std::ptrdiff_t(std::min(firstDifference + 1, shorter.size())),
            shorter.end(), longer.begin() + std::ptrdiff_t(std::min(firstDifference + 1, longer.size())));
    }
    return std::equal(shorter.begin() + std::ptrdiff_t(firstDifference), shorter.end(),
        longer.begin() + std::ptrdiff_t(firstDifference + 1));
}

std::int32_t repairCommonPrefix(const icu::UnicodeString& a, const icu::UnicodeString& b)
{
    const RepairWords first = repairCharacters(a);
    const RepairWords second = repairCharacters(b);
    const std::size_t limit = std::min(first.size(), second.size());
    return std::int32_t(
        std::mismatch(first.begin(), first.begin() + std::ptrdiff_t(limit), second.begin()).first
        - first.begin());
}

bool repairAllCaps(const icu::UnicodeString& text)
{
    bool upper = false;
    for (std::int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        if (u_isULowercase(c)) {
            return false;
        }
        upper = upper || u_isUUppercase(c);
    }
    return upper;
}

RepairWords repairSplit(const icu::UnicodeString& text, const icu::UnicodeString& pattern)
{
    const std::optional<Regex> regex = RegexCache::shared().compiled(pattern);
    const std::optional<std::vector<RegexMatch>> matches
        = regex ? regex->allMatches(text) : std::optional<std::vector<RegexMatch>>();
    if (!matches) {
        return { text };
    }
    RepairWords pieces;
    std::int32_t cursor = 0;
    for (const RegexMatch& match : *matches) {
        pieces.emplace_back(text, cursor, match.range().start - cursor);
        cursor = match.range().end;
    }
    pieces.emplace_back(text, cursor, text.length() - cursor);
    return pieces;
}

std::set<icu::UnicodeString> repairProperNouns(const icu::UnicodeString& input)
{
    std::set<icu::UnicodeString> nouns;
    for (const icu::UnicodeString& sentence : repairSplit(input, u"[.!?]\\s+|\\n")) {
        const RepairWords tokens = repairTokens(sentence);
        for (std::size_t i = 1; i < tokens.size(); ++i) {
            if (repairStartsUpper(tokens[i]) && repairLength(tokens[i]) >= 3
                && !repairListed(repairStopCaps, unicode::lowercased(tokens[i]))) {
                nouns.insert(tokens[i]);
            }
        }
    }
    return nouns;
}

// The nouns of the input that the name repair enforces, in ascending order: none that the input also writes
// in lower case, and none that the input spells in two ways.
std::vector<icu::UnicodeString> repairEnforcedNouns(
    const icu::UnicodeString& input, const RepairWords& tokens)
{
    RepairWords lowerInitial;
    for (const icu::UnicodeString& token : tokens) {
        if (!repairStartsUpper(token)) {
            lowerInitial.push_back(token);
        }
    }
    std::map<icu::UnicodeString, std::vector<icu::UnicodeString>> spellings;
    for (const icu::UnicodeString& noun : repairProperNouns(input)) {
        const icu::UnicodeString lower = unicode::lowercased(noun);
        if (!repairContains(lowerInitial, lower)) {
            spellings[lower].push_back(noun);
        }
    }
    std::vector<icu::UnicodeString> nouns;
    for (const auto& [lower, written] : spellings) {
        if (written.size() == 1) {
            nouns.push_back(written.front());
        }
    }
    std::sort(nouns.begin(), nouns.end(), [](const icu::UnicodeString& a, const icu::UnicodeString& b) {
        return repairUtf8(a) < repairUtf8(b);
    });
    return nouns;
}

bool repairInAddress(const icu::UnicodeString& text, const icu::UnicodeString& word)
{
    const icu::UnicodeString escaped = Regex::escapedPattern(word);
    const std::optional<Regex> regex
        = RegexCache::shared().compiled(u"[.@]" + escaped + u"\\b|\\b" + escaped + u"(?=[.@][A-Za-z])");
    if (!regex) {
        return false;
    }
    const std::optional<std::vector<RegexMatch>> found = regex->firstMatch(text);
    return found && !found->empty();
}

icu::UnicodeString repairWithoutPossessive(const icu::UnicodeString& word, bool* possessive = nullptr)
{
    const bool strip = word.endsWith(u"'s") || word.endsWith(u"\u2019s");
    if (possessive != nullptr) {
        *possessive = strip;
    }
    return strip ? icu::UnicodeString(word, 0, word.length() - 2) : word;
}

icu::UnicodeString repairSortedCharacters(const icu::UnicodeString& word)
{
    RepairWords characters = repairCharacters(word);
    std::sort(characters.begin(), characters.end());
    icu::UnicodeString sorted;
    for (const icu::UnicodeString& character : characters) {
        sorted.append(character);
    }
    return sorted;
}

// The one input word an output word was meant to be, by the word repair's rules.
std::optional<icu::UnicodeString> repairWordCandidate(
    const icu::UnicodeString& c, const RepairWords& inputWords)
{
    const std::int32_t length = repairLength(c);
    const std::int32_t k = length < 5 ? 1 : 2;
    RepairWords candidates;
    for (const icu::UnicodeString& q : inputWords) {
        const std::int32_t qLength = repairLength(q);
        if (qLength >= 3 && q != c && std::abs(qLength - length) <= k && repairEditLE2(c, q)
            && (k != 1 || repairEditLE1(c, q))) {
            candidates.push_back(q);
        }
    }
    if (candidates.size() > 1) {
        RepairWords anagrams;
        const icu::UnicodeString sorted = repairSortedCharacters(c);
        std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(anagrams),
            [&](const icu::UnicodeString& q) { return repairSortedCharacters(q) == sorted; });
        if (anagrams.size() == 1) {
            return anagrams.front();
        }
        RepairWords sameLength;
        std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(sameLength),
            [&](const icu::UnicodeString& q) { return repairLength(q) == length; });
        candidates = std::move(sameLength);
    }
    return candidates.size() == 1 ? std::optional(candidates.front()) : std::nullopt;
}

std::optional<icu::UnicodeString> repairGarbleCandidate(
    const icu::UnicodeString& e, const RepairWords& inputWords)
{
    const std::int32_t length = repairLength(e);
    std::optional<icu::UnicodeString> found;
    for (const icu::UnicodeString& q : inputWords) {
        const std::int32_t qLength = repairLength(q);
        if (repairListed(repairStopGarble, q) || qLength <= 3 || std::abs(qLength - length) > 3) {
            continue;
        }
        if (repairCommonPrefix(e, q) > 3 || repairEditLE2(e, q)) {
            if (found) {
                return std::nullopt;
            }
            found = q;
        }
    }
    return found;
}

icu::UnicodeString repairCapitalizedUnlessLower(
    const icu::UnicodeString& word, const icu::UnicodeString& like)
{
    return repairStartsLower(like) ? word : text::capitalizedFirst(word);
}

RepairResult repairResult(const icu::UnicodeString& text, std::vector<std::string> tags)
{
    return { repairUtf8(text), std::move(tags) };
}

RepairResult repairRewrite(
    std::string_view text, const char16_t* pattern, const char16_t* replacementTemplate, const char* tag)
{
    const icu::UnicodeString original = unicode::fromUtf8(text);
    const icu::UnicodeString rewritten = RegexUtil::replaceTemplate(
        original, icu::UnicodeString(pattern), RegexOptions::none, icu::UnicodeString(replacementTemplate));
    if (rewritten == original) {
        return { std::string(text), {} };
    }
    return repairResult(rewritten, { tag });
}

icu::UnicodeString repairOrdinalSuffix(const icu::UnicodeString& digits)
{
    const std::int64_t number = parsedNumber<std::int64_t>(repairUtf8(digits)).value_or(0);
    const std::int64_t lastTwo = number % 100;
    const std::int64_t last = number % 10;
    if ((lastTwo >= 10 && lastTwo <= 20) || last < 1 || last > 3) {
        return u"th";
    }
    return last == 1 ? u"st" : last == 2 ? u"nd" : u"rd";
}

} // namespace

RepairResult emailSpaceRepair(std::string_view text)
{
    return repairRewrite(text, u"(\\w)@ (\\w+(?:\\.\\w+)+)", u"$1@$2", "email_space_repair");
}

RepairResult nameRepair(std::string_view input, std::string_view output)
{
    const icu::UnicodeString source = unicode::fromUtf8(input);
    const RepairWords inputTokens = repairTokens(source);
    const std::vector<icu::UnicodeString> nouns = repairEnforcedNouns(source, inputTokens);
    if (nouns.empty()) {
        return { std::string(output), {} };
    }
    RepairWords inputWords;
    for (const icu::UnicodeString& token : inputTokens) {
        inputWords.push_back(unicode::lowercased(token));
    }
    inputWords = repairDistinct(inputWords);
    icu::UnicodeString text = unicode::fromUtf8(output);
    std::vector<std::string> tags;
    for (const icu::UnicodeString& noun : nouns) {
        const icu::UnicodeString n = unicode::lowercased(noun);
        for (const icu::UnicodeString& word : repairDistinct(repairTokens(text))) {
            const icu::UnicodeString w = unicode::lowercased(word);
            if (word == noun || (w != n && repairContains(inputWords, w)) || repairInAddress(text, word)) {
                continue;
            }
            if (w == n) {
                text = repairReplaceWord(text, word, noun);
                tags.push_back(repairTag("name_case", word, noun));
            } else if (repairLength(word) >= 4 && repairStartsUpper(word) && repairEditLE2(w, n)) {
                text = repairReplaceWord(text, word, noun);
                tags.push_back(repairTag("name_fix", word, noun));
            }
        }
    }
    return repairResult(text, std::move(tags));
}

RepairResult wordRepair(std::string_view input, std::string_view output)
{
    return wordRepair(input, output, DictionaryWords::shared().words());
}

RepairResult wordRepair(std::string_view input, std::string_view output, const WordLookup& dictionary)
{
    if (dictionary.empty()) {
        return { std::string(output), {} };
    }
    RepairWords inputWords;
    for (const icu::UnicodeString& token : repairTokens(unicode::fromUtf8(input))) {
        inputWords.push_back(repairWithoutPossessive(unicode::lowercased(token)));
    }
    inputWords = repairDistinct(inputWords);
    icu::UnicodeString text = unicode::fromUtf8(output);
    std::vector<std::string> tags;
    for (const icu::UnicodeString& u : repairDistinct(repairTokens(text))) {
        if (repairAllCaps(u) && repairLength(u) > 1) {
            continue;
        }
        bool possessive = false;
        const icu::UnicodeString c = repairWithoutPossessive(unicode::lowercased(u), &possessive);
        if (repairLength(c) < 4 || repairContains(inputWords, c) || repairInflected(c, dictionary)) {
            continue;
        }
        const std::optional<icu::UnicodeString> q = repairWordCandidate(c, inputWords);
        if (!q) {
            continue;
        }
        icu::UnicodeString replacement = repairStartsLower(u) ? *q : text::capitalizedFirst(*q);
        if (possessive) {
            replacement.append(u"'s");
        }
        text = repairReplaceWord(text, u, replacement);
        tags.push_back(repairTag("word_fix", u, replacement));
    }
    return repairResult(text, std::move(tags));
}

RepairResult garbleRepair(std::string_view input, std::string_view output)
{
    return garbleRepair(input, output, DictionaryWords::shared().words());
}

RepairResult garbleRepair(std::string_view input, std::string_view output, const WordLookup& dictionary)
{
    if (dictionary.empty()) {
        return { std::string(output), {} };
    }
    RepairWords inputWords;
    for (const icu::UnicodeString& token : repairTokens(unicode::fromUtf8(input))) {
        inputWords.push_back(unicode::lowercased(token));
    }
    inputWords = repairDistinct(inputWords);
    icu::UnicodeString text = unicode::fromUtf8(output);
    std::vector<std::string> tags;
    for (const icu::UnicodeString& w : repairDistinct(repairTokens(text))) {
        const icu::UnicodeString e = unicode::lowercased(w);
        if ((repairAllCaps(w) && repairLength(w) > 1) || e.indexOf(u'\'') >= 0 || e.indexOf(u'\u2019') >= 0
            || repairLength(e) < 5 || repairContains(inputWords, e) || repairInflected(e, dictionary)) {
            continue;
        }
        const std::optional<icu::UnicodeString> q = repairGarbleCandidate(e, inputWords);
        if (!q) {
            continue;
        }
        const icu::UnicodeString replacement = repairCapitalizedUnlessLower(*q, w);
        text = repairReplaceWord(text, w, replacement);
        tags.push_back(repairTag("garble_fix", w, replacement));
    }
    return repairResult(text, std::move(tags));
}

RepairResult bareIRepair(std::string_view text)
{
    return repairRewrite(text, u"\\bi\\b(?=[\\s,.!?';:]|$)", u"I", "bare_i");
}

RepairResult ordinalFix(std::string_view text)
{
    const icu::UnicodeString original = unicode::fromUtf8(text);
    const icu::UnicodeString fixed
        = RegexUtil::replaceGroups(original, u"\\b(\\d+)(?:st|nd|rd|th)(?:st|nd|rd|th)+\\b",
            RegexOptions::none, [](const std::vector<icu::UnicodeString>& groups) {
                return groups[1] + repairOrdinalSuffix(groups[1]);
            });
    if (fixed == original) {
        return { std::string(text), {} };
    }
    return repairResult(fixed, { "ordinal_fix" });
}

std::set<std::string> inputProperNouns(std::string_view input)
{
    std::set<std::string> nouns;
    for (const icu::UnicodeString& noun : repairProperNouns(unicode::fromUtf8(input))) {
        nouns.insert(repairUtf8(noun));
    }
    return nouns;
}

std::vector<std::string> splitRegex(std::string_view text, std::string_view pattern)
{
    std::vector<std::string> pieces;
    for (const icu::UnicodeString& piece : repairSplit(unicode::fromUtf8(text), unicode::fromUtf8(pattern))) {
        pieces.push_back(repairUtf8(piece));
    }
    return pieces;
}

bool editLE1(std::string_view a, std::string_view b)
{
    return repairEditLE1(unicode::fromUtf8(a), unicode::fromUtf8(b));
}

bool editLE2(std::string_view a, std::string_view b)
{
    return repairEditLE2(unicode::fromUtf8(a), unicode::fromUtf8(b));
}

bool isAllCaps(std::string_view text)
{
    return repairAllCaps(unicode::fromUtf8(text));
}

std::int32_t commonPrefix(std::string_view a, std::string_view b)
{
    return repairCommonPrefix(unicode::fromUtf8(a), unicode::fromUtf8(b));
}

bool inDictInfl(std::string_view word, const WordLookup& dictionary)
{
    return repairInflected(unicode::fromUtf8(word), dictionary);
}

} // namespace wordmere::OutputGuards
