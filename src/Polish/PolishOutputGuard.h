#pragma once

#include <string_view>
#include <vector>

namespace tessary {

// Rejects a polished dictation that is not a rewrite of the transcript: a run-together string of words, or
// a fragment that dropped most of what was said. Compares only shapes, word counts and word lengths, never
// meaning. Words are the pieces between Unicode white space; lengths count user-perceived characters.
namespace PolishOutputGuard {

// A polished word at least this long may be a run-on,
inline constexpr long runOnWordLength = 32;
// when it is longer than this many times the longest raw word.
inline constexpr long runOnRatio = 2;
// The word-count rules apply only to raw texts of at least this many words,
inline constexpr long minimumRawWords = 8;
// and of at least this many content words.
inline constexpr long minimumContentWords = 8;
// Fewer polished words than this share of the content words is damage,
inline constexpr double hardFloor = 0.35;
// and so is fewer than this share, unless the output ends like a finished sentence.
inline constexpr double softFloor = 0.6;

// The UTF-8 words of `text`, split at every white-space character, empty pieces dropped.
std::vector<std::string_view> words(std::string_view text);

// True when `polished` is not an acceptable rewrite of `raw`.
bool outputIsStructurallyDamaged(std::string_view raw, std::string_view polished);

// The number of `words` of a raw transcript that carry content: fillers, filler pairs and immediate
// repetitions (fillers between them included) do not count.
long contentWordCount(const std::vector<std::string_view>& words);

} // namespace PolishOutputGuard

} // namespace tessary
