#pragma once

#include "WordmereEngine/Cleanup/Regex.h"
#include "WordmereEngine/Cleanup/RegexMatch.h"
#include "WordmereEngine/Cleanup/RegexOptions.h"

#include <unicode/unistr.h>

#include <functional>
#include <optional>
#include <vector>

namespace wordmere::RegexUtil {

// Rewriting every match of a pattern. Matches are found left to right over the text as given, and the result
// is assembled front to back: the text between matches unchanged, each match replaced by what its transform
// returns. A transform never sees text that an earlier replacement produced.
//
// Each operation takes either a pattern, compiled once and kept in the shared pattern cache, or a regex
// compiled before (a FixedRegex's, or Regex::compile's). When the pattern did not compile or the matcher
// fails, the text comes back unchanged and the transform is not called.

using GroupsTransform = std::function<icu::UnicodeString(const std::vector<icu::UnicodeString>& groups)>;
using MatchTransform = std::function<icu::UnicodeString(const icu::UnicodeString& matched)>;
using RegexMatchTransform = std::function<icu::UnicodeString(const RegexMatch& match)>;

// The transform receives group 0 (the whole match) first, then every capture group; "" for a group that did
// not take part.
icu::UnicodeString replaceGroups(const icu::UnicodeString& text, const icu::UnicodeString& pattern,
    RegexOptions options, const GroupsTransform& transform);
icu::UnicodeString replaceGroups(
    const icu::UnicodeString& text, const std::optional<Regex>& regex, const GroupsTransform& transform);

// The transform receives the matched text.
icu::UnicodeString replaceFn(const icu::UnicodeString& text, const icu::UnicodeString& pattern,
    RegexOptions options, const MatchTransform& transform);
icu::UnicodeString replaceFn(
    const icu::UnicodeString& text, const std::optional<Regex>& regex, const MatchTransform& transform);

// Each match becomes the expansion of the template (see expandTemplate).
icu::UnicodeString replaceTemplate(const icu::UnicodeString& text, const icu::UnicodeString& pattern,
    RegexOptions options, const icu::UnicodeString& replacementTemplate);
icu::UnicodeString replaceTemplate(const icu::UnicodeString& text, const std::optional<Regex>& regex,
    const icu::UnicodeString& replacementTemplate);

// The transform receives the whole match, with its ranges and named groups.
icu::UnicodeString replaceMatches(
    const icu::UnicodeString& text, const std::optional<Regex>& regex, const RegexMatchTransform& transform);

} // namespace wordmere::RegexUtil
