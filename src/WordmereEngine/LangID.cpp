#include "WordmereEngine/LangID.h"

#include "WordmereEngine/CharacterClass.h"
#include "WordmereEngine/CharacterString.h"
#include "WordmereEngine/UnicodeText.h"

#include <algorithm>
#include <array>
#include <vector>

namespace wordmere::LangID {

namespace {

constexpr std::string_view english = "en";
// Points per occurrence of a characteristic letter, and the extra points for any å.
constexpr std::int32_t letterWeight = 3;
constexpr std::int32_t ringBonus = 3;
// How far a language must lead English to be named.
constexpr std::int32_t lead = 2;

struct Language {
    std::string_view code;
    // Each stop word between two spaces; a word listed twice scores twice.
    std::vector<icu::UnicodeString> stopWords;
    std::vector<icu::UnicodeString> letters;
};

std::vector<icu::UnicodeString> pieces(std::string_view list, std::string_view pad)
{
    std::vector<icu::UnicodeString> result;
    std::size_t start = 0;
    while (start < list.size()) {
        const std::size_t end = std::min(list.find(' ', start), list.size());
        if (end > start) {
            const std::string piece
                = std::string(pad) + std::string(list.substr(start, end - start)) + std::string(pad);
            result.push_back(unicode::composed(unicode::fromUtf8(piece)));
        }
        start = end + 1;
    }
    return result;
}

// The languages in the order of scoring and of tie-breaking.
const std::vector<Language>& languages()
{
    static const std::vector<Language> table {
        { "sv",
            pieces(
                "och att jag inte det är vi en ett på som har för med den de men kan ska vad här jag är på",
                " "),
            pieces("å ä ö", "") },
        { "es",
            pieces("que de no la el en y los las un una por con para más pero como está están esto muy", " "),
            pieces("ñ ¿ ¡", "") },
        { "fr",
            pieces(
                "que de ne le la les un une des et est pas pour avec sur dans nous vous je cette aux", " "),
            pieces("à â ç è ê ë î ï ô û ù", "") },
        { "de",
            pieces(
                "und der die das ich nicht ist ein eine mit auf für den dem zu auch sich wir aber sind", " "),
            pieces("ä ö ü ß", "") },
        { "pt",
            pieces("que de não o a os as um uma e está são com para mais mas como já isso muito você", " "),
            pieces("ã õ", "") },
        { english,
            pieces("the and to of a in is it you that he was for on are with as his they this have from at",
                " "),
            {} },
    };
    return table;
}

// Occurrences of the needle, each search resuming after the previous occurrence.
std::int32_t occurrences(const CharacterString& text, const icu::UnicodeString& needle)
{
    std::int32_t count = 0;
    for (std::int32_t at = text.find(needle, 0); at >= 0; at = text.find(needle, at + needle.length())) {
        ++count;
    }
    return count;
}

bool onlyHorizontalWhitespace(const CharacterString& text)
{
    for (std::int32_t i = 0; i < text.size(); ++i) {
        if (!unicode::isHorizontalWhitespace(text.firstCodePoint(i))) {
            return false;
        }
    }
    return true;
}

std::int32_t score(const Language& language, const CharacterString& padded)
{
    std::int32_t total = 0;
    for (const icu::UnicodeString& word : language.stopWords) {
        total += occurrences(padded, word);
    }
    for (const icu::UnicodeString& letter : language.letters) {
        total += letterWeight * occurrences(padded, letter);
    }
    if (language.code == "sv" && padded.find(u"å", 0) >= 0) {
        total += ringBonus;
    }
    return total;
}

} // namespace

std::string detect(std::string_view text)
{
    icu::UnicodeString padded(u" ");
    padded.append(unicode::lowercased(unicode::fromUtf8(text))).append(u' ');
    const CharacterString characters(unicode::composed(padded));
    if (onlyHorizontalWhitespace(characters)) {
        return std::string(english);
    }
    const std::vector<Language>& table = languages();
    std::vector<std::int32_t> scores;
    for (const Language& language : table) {
        scores.push_back(score(language, characters));
    }
    const std::size_t best = std::size_t(std::max_element(scores.begin(), scores.end()) - scores.begin());
    const std::int32_t englishScore = scores.back();
    if (table[best].code == english || scores[best] < lead || scores[best] < englishScore + lead) {
        return std::string(english);
    }
    return std::string(table[best].code);
}

bool isEnglish(std::string_view text)
{
    return detect(text) == english;
}

} // namespace wordmere::LangID
