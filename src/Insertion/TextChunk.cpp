#include "Insertion/TextChunk.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <memory>

namespace tessary {

namespace {

bool startsWithLineBreak(std::string_view character)
{
    UChar32 scalar = 0;
    std::int32_t offset = 0;
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(character.data()), offset,
        static_cast<std::int32_t>(character.size()), scalar);
    return (scalar >= 0x0A && scalar <= 0x0D) || scalar == 0x85 || scalar == 0x2028 || scalar == 0x2029;
}

// The byte offsets of the grapheme cluster boundaries of a UTF-8 text, from 0 to its length.
std::vector<std::int32_t> characterBoundaries(std::string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UText, decltype(&utext_close)> utext(
        utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(text.size()), &status), &utext_close);
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
        return { 0, static_cast<std::int32_t>(text.size()) };
    }
    characters->setText(utext.get(), status);
    std::vector<std::int32_t> boundaries;
    for (auto boundary = characters->first(); boundary != icu::BreakIterator::DONE;
         boundary = characters->next()) {
        boundaries.push_back(boundary);
    }
    return boundaries;
}

} // namespace

std::vector<TextChunk> TextChunk::split(std::string_view text, int size)
{
    if (text.empty()) {
        return {};
    }
    const auto boundaries = characterBoundaries(text);
    if (size < 1) {
        return { TextChunk { std::string(text), static_cast<int>(boundaries.size()) - 1 } };
    }
    std::vector<TextChunk> chunks;
    TextChunk current;
    for (std::size_t index = 1; index < boundaries.size(); ++index) {
        const auto character = text.substr(boundaries[index - 1], boundaries[index] - boundaries[index - 1]);
        current.text += character;
        ++current.characters;
        if (current.characters == size || startsWithLineBreak(character)) {
            chunks.push_back(std::move(current));
            current = TextChunk();
        }
    }
    if (!current.text.empty()) {
        chunks.push_back(std::move(current));
    }
    return chunks;
}

} // namespace tessary
