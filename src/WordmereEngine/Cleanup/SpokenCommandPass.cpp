#include "WordmereEngine/Cleanup/SpokenCommandPass.h"

#include "WordmereEngine/CharacterClass.h"
#include "WordmereEngine/Cleanup/CleanupText.h"
#include "WordmereEngine/Cleanup/FixedRegex.h"
#include "WordmereEngine/Cleanup/Regex.h"
#include "WordmereEngine/Cleanup/RegexMatch.h"
#include "WordmereEngine/UnicodeText.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wordmere::SpokenCommandPass {

namespace {

struct Command {
    std::u16string_view phrase;
    std::u16string_view replacement;
    bool lineBreak;
};

constexpr std::array<Command, 10> commands { {
    { u"new paragraph", u"\n\n", true },
    { u"new line", u"\n", true },
    { u"full stop", u".", false },
    { u"question mark", u"?", false },
    { u"exclamation mark", u"!", false },
    { u"exclamation point", u"!", false },
    { u"semicolon", u";", false },
    { u"period", u".", false },
    { u"comma", u",", false },
    { u"colon", u":", false },
} };

constexpr std::int32_t maximumReplacements = 64;

icu::UnicodeString ustring(std::u16string_view text)
{
    return icu::UnicodeString(text.data(), std::int32_t(text.size()));
}

icu::UnicodeString commandPattern()
{
    icu::UnicodeString phrases;
    for (const Command& command : commands) {
        if (!phrases.isEmpty()) {
            phrases.append(u'|');
        }
        phrases.append(Regex::escapedPattern(ustring(command.phrase)));
    }
    return icu::UnicodeString(u"([,;:.!?])\\s*\\b(") + phrases + u")\\b[ \\t]*(?:([,;:.!?])|$)";
}

const std::optional<Regex>& commandRegex()
{
    static const FixedRegex regex(commandPattern(), RegexOptions::caseInsensitive);
    return regex.regex();
}

// The phrase as the table writes it: lower case, single spaces.
icu::UnicodeString normalisedPhrase(const icu::UnicodeString& spoken)
{
    const icu::UnicodeString lower = unicode::lowercased(spoken);
    icu::UnicodeString phrase;
    bool inSpace = false;
    for (std::int32_t i = 0; i < lower.length(); i = lower.moveIndex32(i, 1)) {
        const UChar32 c = lower.char32At(i);
        if (!unicode::isWhitespace(c)) {
            phrase.append(c);
        } else if (!inSpace) {
            phrase.append(u' ');
        }
        inSpace = unicode::isWhitespace(c);
    }
    return phrase;
}

const Command* commandFor(const icu::UnicodeString& spoken)
{
    const icu::UnicodeString phrase = normalisedPhrase(spoken);
    for (const Command& command : commands) {
        if (phrase == ustring(command.phrase)) {
            return &command;
        }
    }
    return nullptr;
}

// The text with one matched command replaced: a layout command keeps the mark before it, a punctuation
// command takes that mark's place; the mark after the command goes, and so do the spaces and tabs after it.
icu::UnicodeString withCommandReplaced(
    const icu::UnicodeString& text, const RegexMatch& match, const Command& command)
{
    std::int32_t afterStart = match.range().end;
    while (
        afterStart < text.length() && (text.charAt(afterStart) == u' ' || text.charAt(afterStart) == u'\t')) {
        ++afterStart;
    }
    const bool textFollows = afterStart < text.length();
    icu::UnicodeString result(text, 0, match.range().start);
    if (command.lineBreak) {
        result.append(match.group(1)).append(ustring(command.replacement));
    } else {
        result.append(ustring(command.replacement));
        if (textFollows) {
            result.append(u' ');
        }
    }
    return result.append(text, afterStart, text.length() - afterStart);
}

} // namespace

std::string apply(std::string_view input)
{
    const std::optional<Regex>& regex = commandRegex();
    if (!regex) {
        return std::string(input);
    }
    icu::UnicodeString text = unicode::fromUtf8(input);
    bool replaced = false;
    for (std::int32_t round = 0; round < maximumReplacements; ++round) {
        const std::optional<std::vector<RegexMatch>> found = regex->firstMatch(text);
        if (!found) {
            return std::string(input);
        }
        const Command* command = found->empty() ? nullptr : commandFor(found->front().group(2));
        if (command == nullptr) {
            break;
        }
        text = withCommandReplaced(text, found->front(), *command);
        replaced = true;
    }
    return replaced ? unicode::toUtf8(text::trimmed(text)) : std::string(input);
}

} // namespace wordmere::SpokenCommandPass
