#pragma once

#include <string>

namespace tessary {

// A piece of generated text, complete UTF-8.
struct GenerationChunk {
    std::string text;

    friend bool operator==(const GenerationChunk&, const GenerationChunk&) = default;
};

} // namespace tessary
