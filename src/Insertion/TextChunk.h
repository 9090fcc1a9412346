#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// A piece of a text to be typed in one go, with its number of user-perceived characters.
struct TextChunk {
    std::string text;
    int characters = 0;

    bool operator==(const TextChunk&) const = default;

    // Splits a text as KeystrokeInserter::chunks() describes.
    static std::vector<TextChunk> split(std::string_view text, int size);
};

} // namespace tessary
