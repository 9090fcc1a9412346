#include "WordmereEngine/Cleanup/NumwordsMLTokens.h"

#include "WordmereEngine/CharacterClass.h"
#include "WordmereEngine/Cleanup/FixedRegex.h"
#include "WordmereEngine/Cleanup/NumwordsMLFold.h"
#include "WordmereEngine/Cleanup/NumwordsMLLangConfig.h"
#include "WordmereEngine/Cleanup/NumwordsMLLexicon.h"
#include "WordmereEngine/Cleanup/Regex.h"
#include "WordmereEngine/Cleanup/RegexMatch.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

namespace wordmere::NumwordsML {

namespace {

using TokenList = std::vector<icu::UnicodeString>;

const std::optional<Regex>& tokenWordRegex()
{
    static const FixedRegex regex(u"[\\p{L}]+(?:[-'][\\p{L}]+)*");
    return regex.regex();
}

// The parts of the text between the separators, empty parts dropped.
TokenList tokenPartsBetween(const icu::UnicodeString& text, bool (*isSeparator)(char16_t))
{
    TokenList parts;
    std::int32_t start = 0;
    for (std::int32_t i = 0; i <= text.length(); ++i) {
        if (i == text.length() || isSeparator(text.charAt(i))) {
            if (i > start) {
                parts.push_back(icu::UnicodeString(text, start, i - start));
            }
            start = i + 1;
        }
    }
    return parts;
}

icu::UnicodeString tokenTrimmed(const icu::UnicodeString& text)
{
    std::int32_t start = 0;
    std::int32_t end = text.length();
    while (start < end && unicode::isHorizontalWhitespace(text.char32At(start))) {
        start = text.moveIndex32(start, 1);
    }
    while (end > start && unicode::isHorizontalWhitespace(text.char32At(text.moveIndex32(end, -1)))) {
        end = text.moveIndex32(end, -1);
    }
    return icu::UnicodeString(text, start, end - start);
}

bool tokenIsFrenchWhole(const icu::UnicodeString& part)
{
    const icu::UnicodeString folded = foldWord(part);
    return frFixed().contains(folded) || langConfig("fr")->units.contains(folded);
}

// Cuts the word into morphs, trying them in list order (longest first) from each position and backtracking
// when the rest cannot be cut. A position from which no cut exists is remembered, so each position is tried
// once and the search stays linear in the word's length times the number of morphs.
std::optional<TokenList> tokenSegmented(const icu::UnicodeString& word, const TokenList& morphs)
{
    std::vector<bool> failed(std::size_t(word.length()) + 1, false);
    TokenList taken;
    const auto segmentFrom = [&](auto& self, std::int32_t position) -> bool {
        if (position == word.length()) {
            return true;
        }
        if (failed[std::size_t(position)]) {
            return false;
        }
        for (const icu::UnicodeString& morph : morphs) {
            if (word.compare(position, morph.length(), morph) != 0) {
                continue;
            }
            taken.push_back(morph);
            if (self(self, position + morph.length())) {
                return true;
            }
            taken.pop_back();
        }
        failed[std::size_t(position)] = true;
        return false;
    };
    if (!segmentFrom(segmentFrom, 0)) {
        return std::nullopt;
    }
    return taken;
}

bool tokenIsKey(const LangConfig& config, const icu::UnicodeString& word)
{
    return config.units.contains(word) || config.hundredMult.contains(word) || config.thousand.contains(word)
        || config.million.contains(word);
}

bool tokenAppend(TokenList& into, std::optional<TokenList> pieces)
{
    if (!pieces) {
        return false;
    }
    into.insert(into.end(), std::make_move_iterator(pieces->begin()), std::make_move_iterator(pieces->end()));
    return true;
}

} // namespace

std::vector<icu::UnicodeString> tokSplit(const icu::UnicodeString& text)
{
    const std::optional<Regex>& regex = tokenWordRegex();
    const std::optional<std::vector<RegexMatch>> words = regex ? regex->allMatches(text) : std::nullopt;
    if (!words) {
        return { text };
    }
    TokenList tokens;
    std::int32_t cursor = 0;
    for (const RegexMatch& word : *words) {
        tokens.push_back(icu::UnicodeString(text, cursor, word.range().start - cursor));
        tokens.push_back(word.text());
        cursor = word.range().end;
    }
    tokens.push_back(icu::UnicodeString(text, cursor, text.length() - cursor));
    return tokens;
}

std::vector<icu::UnicodeString> splitRunTokens(const icu::UnicodeString& run, std::string_view lang)
{
    TokenList pieces;
    const TokenList parts
        = tokenPartsBetween(tokenTrimmed(run), [](char16_t c) { return c == u' ' || c == u'\t'; });
    for (const icu::UnicodeString& part : parts) {
        if (lang == "fr" && tokenIsFrenchWhole(part)) {
            pieces.push_back(part);
            continue;
        }
        TokenList hyphenated = tokenPartsBetween(part, [](char16_t c) { return c == u'-'; });
        pieces.insert(pieces.end(), std::make_move_iterator(hyphenated.begin()),
            std::make_move_iterator(hyphenated.end()));
    }
    return pieces;
}

std::optional<std::vector<icu::UnicodeString>> expandTokens(
    const std::vector<icu::UnicodeString>& pieces, std::string_view lang)
{
    const LangConfig* config = langConfig(lang);
    if (config == nullptr) {
        return std::nullopt;
    }
    TokenList words;
    for (const icu::UnicodeString& piece : pieces) {
        icu::UnicodeString word = foldWord(piece);
        if (config->connector.contains(word) || (lang == "fr" && frFixed().contains(word))) {
            words.push_back(std::move(word));
        } else if (lang == "de") {
            if (!tokenAppend(words, deSplitFused(word))) {
                return std::nullopt;
            }
        } else if (lang == "sv") {
            if (!tokenAppend(words, svSplitFused(word))) {
                return std::nullopt;
            }
        } else if (config->allWords.contains(word)) {
            words.push_back(std::move(word));
        } else {
            return std::nullopt;
        }
    }
    return words;
}

std::optional<std::vector<icu::UnicodeString>> deSplitFused(const icu::UnicodeString& folded)
{
    if (tokenIsKey(*langConfig("de"), folded)) {
        return TokenList { folded };
    }
    std::optional<TokenList> morphs = tokenSegmented(folded, deMorphs());
    if (!morphs || morphs->size() < 2) {
        return std::nullopt;
    }
    return morphs;
}

std::optional<std::vector<icu::UnicodeString>> svSplitFused(const icu::UnicodeString& folded)
{
    static const icu::UnicodeString ettusen(u"ettusen");
    if (folded == ettusen) {
        return TokenList { u"ett", u"tusen" };
    }
    if (svMorphVal().contains(folded)) {
        return TokenList { folded };
    }
    const std::optional<TokenList> morphs = tokenSegmented(folded, svMorphs());
    if (!morphs || morphs->size() < 2) {
        return std::nullopt;
    }
    TokenList words;
    for (const icu::UnicodeString& morph : *morphs) {
        if (morph == ettusen) {
            words.insert(words.end(), { u"ett", u"tusen" });
        } else {
            words.push_back(morph);
        }
    }
    return words;
}

} // namespace wordmere::NumwordsML
