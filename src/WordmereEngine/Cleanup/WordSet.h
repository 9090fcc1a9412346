#pragma once

#include "WordmereEngine/Cleanup/WordLookup.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wordmere {

// An immutable set of words held as one buffer with an index: the words sorted by their UTF-8 bytes, each
// followed by a line feed, and the offset at which each begins. Lookups are binary searches, narrowed by a
// table of where each leading byte's words begin; no word has an allocation of its own.
class WordSet final : public WordLookup {
public:
    WordSet();

    // The set of the entries of a word-list text: the text is split at every line break (U+000A to U+000D,
    // U+0085, U+2028, U+2029), each line trimmed of whitespace and lower-cased by the full mapping; blank
    // lines are dropped and duplicates collapse. Nothing when the text is not valid UTF-8 (or 4 GiB long).
    static std::optional<WordSet> fromLines(std::string text);
    // The set of the given words, each prepared as a line of a word list is; empty for invalid UTF-8.
    static WordSet of(std::initializer_list<std::string_view> words);

    bool contains(std::string_view word) const override;
    bool empty() const override { return size() == 0; }
    std::size_t size() const { return starts_.size() - 1; }
    // The word at position `index` of the sorted order.
    std::string_view word(std::size_t index) const;
    // The bytes the set holds: its buffer and its index.
    std::size_t memoryBytes() const;

private:
    WordSet(std::string bytes, std::vector<std::uint32_t> starts);

    void indexLeadingBytes();

    std::string bytes_;
    std::vector<std::uint32_t> starts_;
    std::vector<std::uint32_t> leadStarts_;
};

} // namespace wordmere
