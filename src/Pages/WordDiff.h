#pragma once

#include "Pages/DiffRender.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// A word-level diff of a raw transcription against its polished text, aligned by the longest common
// subsequence of words. Pure: no state, no allocation beyond the table of one call.
namespace WordDiff {

// Takes with more words than this on either side are not diffed.
inline constexpr std::size_t maxWords = 800;

// The non-empty pieces of the text split at space, line feed, tab and carriage return only.
std::vector<std::string> words(std::string_view text);

// Kept, added and removed words in reading order; at a replaced word the removed one comes first.
DiffRender render(std::string_view raw, std::string_view polished);

} // namespace WordDiff

} // namespace tessary
