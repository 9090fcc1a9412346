#pragma once

#include "Polish/GenerationStopReason.h"

namespace tessary {

// The last event of a generation.
struct GenerationCompletion {
    int generatedTokenCount = 0;
    double generationSeconds = 0;
    GenerationStopReason stopReason = GenerationStopReason::natural;

    friend bool operator==(const GenerationCompletion&, const GenerationCompletion&) = default;
};

} // namespace tessary
