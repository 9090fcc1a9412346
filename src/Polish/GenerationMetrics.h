#pragma once

#include <string>

namespace tessary {

// The measurements of one generation run. Every duration is in milliseconds from the run's own start.
struct GenerationMetrics {
    // Tokens of the whole prompt, prefix included.
    long inputTokens = 0;
    // Tokens generated, from the runtime's completion report; 0 without one.
    long outputTokens = 0;
    // Generated tokens per second of the completion report's generation time; 0 without a report.
    double decodeTokensPerSecond = 0;
    // Until tokenisation and the context check were done.
    double tokenizationMs = 0;
    // Spent choosing or building the prefix state.
    double prefixPreparationMs = 0;
    // Spent creating the token iterator.
    double iteratorPreparationMs = 0;
    // Until the first text chunk arrived; 0 when none did.
    double firstChunkMs = 0;
    // Until the generation had ended: the run's total.
    double generationMs = 0;
    // "hit", "miss", "prefixMismatch" or "disabled".
    std::string cacheStatus;

    friend bool operator==(const GenerationMetrics&, const GenerationMetrics&) = default;
};

} // namespace tessary
