#pragma once

#include "Polish/GenerationChunk.h"
#include "Polish/GenerationCompletion.h"

#include <variant>

namespace tessary {

// What a generation streams: text chunks, then one completion report.
using GenerationEvent = std::variant<GenerationChunk, GenerationCompletion>;

} // namespace tessary
