#pragma once

#include "Polish/GenerationMetrics.h"

#include <string>

namespace tessary {

// The outcome of one generation run of the polish engine.
struct GenerationRun {
    // The generated text as streamed, untrimmed.
    std::string text;
    // The runtime reported a natural stop and the calling task was not cancelled.
    bool completed = false;
    // The runtime reported that the token budget was used up.
    bool reachedTokenLimit = false;
    GenerationMetrics metrics;
};

} // namespace tessary
