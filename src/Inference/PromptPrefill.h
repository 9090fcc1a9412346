#pragma once

#include "Inference/KVCache.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace tessary::inference {

// Runs `input` through `model` in chunks of `prefillStep` tokens, filling `caches`, and returns the logits
// of the input's last position. Throws std::invalid_argument for an empty input or a step below 1. `Model`
// is QwenModel, or a model with its forward().
template <typename Model>
std::vector<float> prefillPrompt(const Model& model, std::span<const std::int32_t> input, int prefillStep,
    const std::vector<KVCache*>& caches)
{
    if (input.empty())
        throw std::invalid_argument("a token iterator needs at least one input token");
    if (prefillStep < 1)
        throw std::invalid_argument("the prefill step must be at least one token");
    std::vector<float> logits;
    const auto step = std::size_t(prefillStep);
    for (std::size_t start = 0; start < input.size(); start += step) {
        const auto chunk = input.subspan(start, std::min(step, input.size() - start));
        const bool last = start + chunk.size() == input.size();
        logits = model.forward(chunk, caches, last ? 1 : 0);
    }
    return logits;
}

} // namespace tessary::inference
