#include "WordmereEngine/Cleanup/ScaffoldSpellouts.h"

#include "WordmereEngine/CharacterClass.h"
#include "WordmereEngine/Cleanup/FixedRegex.h"
#include "WordmereEngine/Cleanup/RegexOptions.h"
#include "WordmereEngine/Cleanup/RegexUtil.h"
#include "WordmereEngine/UnicodeStringHash.h"
#include "WordmereEngine/UnicodeText.h"

#include <unicode/unistr.h>

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace wordmere::ScaffoldPasses {

namespace {

using SpelloutVocabulary = std::unordered_map<icu::UnicodeString, icu::UnicodeString, UnicodeStringHash>;

struct SpelloutDigitWord {
    std::u16string_view word;
    char16_t digit;
};

constexpr std::array<SpelloutDigitWord, 11> spelloutDigitWords { {
    { u"zero", u'0' },
    { u"oh", u'0' },
    { u"one", u'1' },
    { u"two", u'2' },
    { u"three", u'3' },
    { u"four", u'4' },
    { u"five", u'5' },
    { u"six", u'6' },
    { u"seven", u'7' },
    { u"eight", u'8' },
    { u"nine", u'9' },
} };

SpelloutVocabulary spelloutVocabulary(const std::vector<std::string>& vocabulary)
{
    SpelloutVocabulary terms;
    for (const std::string& term : vocabulary) {
        const icu::UnicodeString written = unicode::fromUtf8(term);
        terms.insert_or_assign(unicode::lowercased(written), written);
    }
    return terms;
}

// The vocabulary's form of the letters, or the letters in capitals.
icu::UnicodeString spelloutWord(const icu::UnicodeString& letters, const SpelloutVocabulary& terms)
{
    const auto term = terms.find(unicode::lowercased(letters));
    return term != terms.end() ? term->second : unicode::uppercased(letters);
}

icu::UnicodeString spelloutWithout(const icu::UnicodeString& text, bool (*drop)(UChar32))
{
    icu::UnicodeString kept;
    for (std::int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        if (!drop(text.char32At(i))) {
            kept.append(text.char32At(i));
        }
    }
    return kept;
}

bool spelloutIsNotAsciiLetter(UChar32 c)
{
    return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
}

const FixedRegex& spelloutLetterRun()
{
    static const FixedRegex regex(uR"(\b((?:[A-Za-z]\s+){2,}[A-Za-z])\b)");
    return regex;
}

constexpr const char16_t* spelloutMarkerPattern = uR"((?:capital|uppercase|all\s+caps|lower\s*case))";

// A marker, then two or more single letters separated by spaces or commas, each optionally marked.
icu::UnicodeString spelloutMarkedRunPattern()
{
    const icu::UnicodeString marker(spelloutMarkerPattern);
    return icu::UnicodeString(uR"(\b)") + marker + uR"(\s+(\b[A-Za-z]\b(?:[ ,]+(?:)" + marker
        + uR"(\s+)?\b[A-Za-z]\b)+))";
}

const FixedRegex& spelloutMarkedRun()
{
    static const FixedRegex regex(spelloutMarkedRunPattern(), RegexOptions::caseInsensitive);
    return regex;
}

const FixedRegex& spelloutMarker()
{
    static const FixedRegex regex(spelloutMarkerPattern, RegexOptions::caseInsensitive);
    return regex;
}

const FixedRegex& spelloutDigitRun()
{
    static const FixedRegex regex(uR"(\b((?:zero|oh|one|two|three|four|five|six|seven|eight|nine))"
                                  uR"((?:[ ,]+(?:zero|oh|one|two|three|four|five|six|seven|eight|nine)){2,}))"
                                  uR"(\b(?!\s+(?:hundred|thousand|million)))",
        RegexOptions::caseInsensitive);
    return regex;
}

icu::UnicodeString spelloutDigit(const icu::UnicodeString& piece)
{
    const icu::UnicodeString lower = unicode::lowercased(piece);
    for (const SpelloutDigitWord& entry : spelloutDigitWords) {
        if (lower == icu::UnicodeString(entry.word.data(), std::int32_t(entry.word.size()))) {
            return icu::UnicodeString(entry.digit);
        }
    }
    return piece;
}

icu::UnicodeString spelloutDigits(const icu::UnicodeString& run)
{
    icu::UnicodeString digits;
    std::int32_t pieceStart = 0;
    for (std::int32_t i = 0; i <= run.length(); ++i) {
        if (i == run.length() || run.charAt(i) == u' ' || run.charAt(i) == u',') {
            if (i > pieceStart) {
                digits.append(spelloutDigit(icu::UnicodeString(run, pieceStart, i - pieceStart)));
            }
            pieceStart = i + 1;
        }
    }
    return digits;
}

} // namespace

std::string joinSpellouts(std::string_view text, const std::vector<std::string>& vocabulary)
{
    const SpelloutVocabulary terms = spelloutVocabulary(vocabulary);
    return unicode::toUtf8(RegexUtil::replaceGroups(unicode::fromUtf8(text), spelloutLetterRun().regex(),
        [&](const std::vector<icu::UnicodeString>& groups) {
            const icu::UnicodeString& run = groups.size() > 1 ? groups[1] : groups[0];
            return spelloutWord(spelloutWithout(run, unicode::isWhitespace), terms);
        }));
}

std::string collapseMarkedSpellout(std::string_view text, const std::vector<std::string>& vocabulary)
{
    const SpelloutVocabulary terms = spelloutVocabulary(vocabulary);
    return unicode::toUtf8(RegexUtil::replaceGroups(unicode::fromUtf8(text), spelloutMarkedRun().regex(),
        [&](const std::vector<icu::UnicodeString>& groups) {
            const icu::UnicodeString inner = groups.size() > 1 ? groups[1] : icu::UnicodeString();
            const icu::UnicodeString unmarked
                = RegexUtil::replaceTemplate(inner, spelloutMarker().regex(), u"");
            const icu::UnicodeString letters = spelloutWithout(unmarked, spelloutIsNotAsciiLetter);
            return letters.length() < 2 ? groups[0] : spelloutWord(letters, terms);
        }));
}

std::string spokenDigitSequence(std::string_view text)
{
    return unicode::toUtf8(RegexUtil::replaceFn(unicode::fromUtf8(text), spelloutDigitRun().regex(),
        [](const icu::UnicodeString& run) { return spelloutDigits(run); }));
}

} // namespace wordmere::ScaffoldPasses
