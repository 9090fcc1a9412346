#include "WordmereEngine/Cleanup/WordSet.h"

#include "WordmereEngine/UnicodeText.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace wordmere {

namespace {

constexpr std::size_t wordSetLeadCount = 257;

struct WordSetBreak {
    std::size_t at;
    std::size_t length;
};

// The next line break at or after `from`: U+000A to U+000D, U+0085 (C2 85), U+2028 and U+2029 (E2 80 A8/A9).
WordSetBreak wordSetNextBreak(const std::string& text, std::size_t from)
{
    const std::size_t size = text.size();
    for (std::size_t i = from; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x0A && byte <= 0x0D) {
            return { i, 1 };
        }
        if (byte == 0xC2 && i + 1 < size && static_cast<unsigned char>(text[i + 1]) == 0x85) {
            return { i, 2 };
        }
        if (byte == 0xE2 && i + 2 < size && static_cast<unsigned char>(text[i + 1]) == 0x80
            && (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xA8) {
            return { i, 3 };
        }
    }
    return { size, 0 };
}

bool wordSetIsSpace(UChar32 c)
{
    return c < 0x80 ? (c == ' ' || (c >= 0x09 && c <= 0x0D)) : u_isUWhiteSpace(c);
}

// One line of a word list as the set keeps it, or a note that the line is not valid UTF-8.
struct WordSetEntry {
    std::size_t start = 0;
    std::size_t end = 0;
    bool needsLowering = false;
    bool valid = true;
};

WordSetEntry wordSetTrimmedEntry(const std::string& text, std::size_t start, std::size_t end)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    WordSetEntry entry { start, end };
    while (entry.start < entry.end) {
        auto i = std::int32_t(entry.start);
        UChar32 c = 0;
        U8_NEXT(bytes, i, std::int32_t(entry.end), c);
        if (c < 0) {
            return { 0, 0, false, false };
        }
        if (!wordSetIsSpace(c)) {
            break;
        }
        entry.start = std::size_t(i);
    }
    while (entry.end > entry.start) {
        auto i = std::int32_t(entry.end);
        UChar32 c = 0;
        U8_PREV(bytes, std::int32_t(entry.start), i, c);
        if (c < 0) {
            return { 0, 0, false, false };
        }
        if (!wordSetIsSpace(c)) {
            break;
        }
        entry.end = std::size_t(i);
    }
    for (auto i = std::int32_t(entry.start); i < std::int32_t(entry.end);) {
        if (bytes[i] < 0x80) {
            entry.needsLowering = entry.needsLowering || (bytes[i] >= 'A' && bytes[i] <= 'Z');
            ++i;
            continue;
        }
        UChar32 c = 0;
        U8_NEXT(bytes, i, std::int32_t(entry.end), c);
        if (c < 0) {
            return { 0, 0, false, false };
        }
        // Only U+0130 has a full lower-case mapping beyond the simple one outside Turkic and Lithuanian
        // locales, and it has a simple one too.
        entry.needsLowering = entry.needsLowering || u_tolower(c) != c;
    }
    return entry;
}

// The entry at position `index` of a buffer of entries each followed by a line feed.
std::string_view wordSetWordAt(
    const std::string& bytes, const std::vector<std::uint32_t>& starts, std::size_t index)
{
    return std::string_view(bytes).substr(starts[index], starts[index + 1] - starts[index] - 1);
}

// Turns a word-list text into its entries, compacted in place at the front of the text, each followed by a
// line feed, and returns where each begins, followed by the end. An entry that lower-casing made longer than
// the room freed so far goes after the others. Nothing when the text is not valid UTF-8.
std::optional<std::vector<std::uint32_t>> wordSetCompact(std::string& text)
{
    std::vector<std::uint32_t> starts;
    starts.reserve(text.size() / 8 + 1);
    std::string grown;
    std::vector<std::size_t> grownStarts;
    std::size_t write = 0;
    for (std::size_t lineStart = 0; lineStart <= text.size();) {
        const WordSetBreak lineBreak = wordSetNextBreak(text, lineStart);
        const std::size_t nextLine = lineBreak.at + std::max<std::size_t>(lineBreak.length, 1);
        const WordSetEntry entry = wordSetTrimmedEntry(text, lineStart, lineBreak.at);
        if (!entry.valid) {
            return std::nullopt;
        }
        lineStart = nextLine;
        if (entry.end == entry.start) {
            continue;
        }
        const std::string_view raw = std::string_view(text).substr(entry.start, entry.end - entry.start);
        const std::string lowered = entry.needsLowering
            ? unicode::toUtf8(unicode::lowercased(unicode::fromUtf8(raw)))
            : std::string();
        const std::string_view word = entry.needsLowering ? std::string_view(lowered) : raw;
        if (write + word.size() + 1 <= std::min(nextLine, text.size())) {
            std::copy(word.begin(), word.end(), text.begin() + std::ptrdiff_t(write));
            starts.push_back(std::uint32_t(write));
            write += word.size();
            text[write++] = '\n';
        } else {
            grownStarts.push_back(grown.size());
            grown.append(word);
            grown.push_back('\n');
        }
    }
    text.resize(write);
    for (const std::size_t start : grownStarts) {
        starts.push_back(std::uint32_t(write + start));
    }
    text.append(grown);
    starts.push_back(std::uint32_t(text.size()));
    starts.shrink_to_fit();
    return starts;
}

// Puts the entries in byte order, each once.
void wordSetSortUnique(std::string& bytes, std::vector<std::uint32_t>& starts)
{
    std::vector<std::string_view> words;
    words.reserve(starts.size() - 1);
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        words.push_back(wordSetWordAt(bytes, starts, i));
    }
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    std::string sortedBytes;
    sortedBytes.reserve(bytes.size());
    std::vector<std::uint32_t> sortedStarts;
    sortedStarts.reserve(words.size() + 1);
    for (const std::string_view word : words) {
        sortedStarts.push_back(std::uint32_t(sortedBytes.size()));
        sortedBytes.append(word);
        sortedBytes.push_back('\n');
    }
    sortedStarts.push_back(std::uint32_t(sortedBytes.size()));
    bytes = std::move(sortedBytes);
    starts = std::move(sortedStarts);
}

} // namespace

WordSet::WordSet()
    : starts_ { 0 }
    , leadStarts_(wordSetLeadCount, 0)
{
}

WordSet::WordSet(std::string bytes, std::vector<std::uint32_t> starts)
    : bytes_(std::move(bytes))
    , starts_(std::move(starts))
{
    indexLeadingBytes();
}

std::optional<WordSet> WordSet::fromLines(std::string text)
{
    if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    std::optional<std::vector<std::uint32_t>> starts = wordSetCompact(text);
    if (!starts) {
        return std::nullopt;
    }
    bool ordered = true;
    for (std::size_t i = 1; ordered && i + 1 < starts->size(); ++i) {
        ordered = wordSetWordAt(text, *starts, i - 1) < wordSetWordAt(text, *starts, i);
    }
    if (!ordered) {
        wordSetSortUnique(text, *starts);
    }
    return WordSet(std::move(text), std::move(*starts));
}

WordSet WordSet::of(std::initializer_list<std::string_view> words)
{
    std::string text;
    for (const std::string_view word : words) {
        text.append(word);
        text.push_back('\n');
    }
    return fromLines(std::move(text)).value_or(WordSet());
}

void WordSet::indexLeadingBytes()
{
    leadStarts_.assign(wordSetLeadCount, 0);
    std::size_t index = 0;
    for (std::size_t lead = 0; lead < wordSetLeadCount; ++lead) {
        while (index < size() && static_cast<unsigned char>(bytes_[starts_[index]]) < lead) {
            ++index;
        }
        leadStarts_[lead] = std::uint32_t(index);
    }
}

std::string_view WordSet::word(std::size_t index) const
{
    return std::string_view(bytes_).substr(starts_[index], starts_[index + 1] - starts_[index] - 1);
}

bool WordSet::contains(std::string_view word) const
{
    if (word.empty()) {
        return false;
    }
    const auto lead = static_cast<unsigned char>(word.front());
    std::size_t low = leadStarts_[lead];
    std::size_t high = leadStarts_[lead + 1];
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const int order = this->word(middle).compare(word);
        if (order == 0) {
            return true;
        }
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return false;
}

std::size_t WordSet::memoryBytes() const
{
    return bytes_.capacity() + starts_.capacity() * sizeof(std::uint32_t)
        + leadStarts_.capacity() * sizeof(std::uint32_t);
}

} // namespace wordmere
