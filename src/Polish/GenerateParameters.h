#pragma once

#include <optional>

namespace tessary {

// How a token iterator prefills and chooses tokens. The defaults are greedy decoding without penalties.
struct GenerateParameters {
    // Prompt tokens processed per forward pass while prefilling.
    int prefillStepSize = 512;
    // Tokens generated at most; none for no limit.
    std::optional<int> maxTokens;
    // Positions a key-value cache keeps at most; none for unbounded.
    std::optional<int> maxKVSize;
    // Bits of key-value quantisation; none for no quantisation.
    std::optional<int> kvBits;
    int kvGroupSize = 64;
    // The position from which key-value entries are quantised.
    int quantizedKVStart = 0;
    float temperature = 0;
    float topP = 1;
    int topK = 0;
    float minP = 0;
    std::optional<float> repetitionPenalty;
    int repetitionContextSize = 20;
    std::optional<float> presencePenalty;
    int presenceContextSize = 20;
    std::optional<float> frequencyPenalty;
    int frequencyContextSize = 20;

    friend bool operator==(const GenerateParameters&, const GenerateParameters&) = default;
};

} // namespace tessary
