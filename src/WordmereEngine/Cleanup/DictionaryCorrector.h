#pragma once

#include "WordmereEngine/Cleanup/VocabEntry.h"
#include "WordmereEngine/Cleanup/WordLookup.h"

#include <string>
#include <string_view>
#include <vector>

// Puts the user's vocabulary terms back into a transcript: a stretch of one or more words that equals a term
// (or one of its aliases) with spaces and accents ignored becomes the term as spelled («vel mora» →
// «Velmora», «MALMÖ» → «Malmö»), never across a sentence break; then a single word that comes close to a term
// in spelling and sound becomes the term («velmura» → «Velmora»), unless it is an ordinary word of the
// supported languages. Everything else in the text, spacing and punctuation included, is kept.
namespace wordmere::DictionaryCorrector {

// With the engine's word sets protecting ordinary words (WordResources::protectionUnion).
std::string applyVocab(std::string_view text, const std::vector<VocabEntry>& vocab);
// With a set of protected words of the caller's. An empty set protects nothing, so the single-word pass is
// skipped rather than let «the» become «Thea»; whole-window matches still apply.
std::string applyVocab(
    std::string_view text, const std::vector<VocabEntry>& vocab, const WordLookup& protectedWords);

// applyVocab with every word as a term without aliases; the text unchanged for no words.
std::string correct(std::string_view text, const std::vector<std::string>& vocabulary);
std::string correct(
    std::string_view text, const std::vector<std::string>& vocabulary, const WordLookup& protectedWords);

} // namespace wordmere::DictionaryCorrector
