#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Cutting a long text into chunks of at most a given number of words for separate model passes. Cuts fall
// between sentences where they can, then after commas, and only as a last resort inside a clause; the pieces
// are packed greedily. A word is a run of characters between Unicode whitespace; a chunk is its words joined
// by single spaces, so the text's line breaks and runs of spaces do not survive, while its words and their
// order do.
namespace wordmere::Chunker {

// The chunks of the text in order; none for a blank text. A limit below 2 is taken as 1.
std::vector<std::string> splitForModel(std::string_view text, std::int32_t maxWords);

// The sentences of the text, each with its terminator and any closing quotes or brackets, trimmed. A text
// without a terminator is one sentence.
std::vector<std::string> splitSentences(std::string_view text);

// The clauses of a sentence, each up to and including its comma, trimmed.
std::vector<std::string> splitClauses(std::string_view text);

} // namespace wordmere::Chunker
