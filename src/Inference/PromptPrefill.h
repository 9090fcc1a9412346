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
// of the input's last position. Every position but the last goes through prefill(), at the model's prompt
// precision; the last goes through forward() on its own, so the logits that choose the first token come from
// the products that decoding uses. Throws std::invalid_argument for an empty input or a step below 1.
// `Model` is QwenModel, or a model with its prefill() and forward().
template <typename Model>
std::vector<float> prefillPrompt(const Model& model, std::span<const std::int32_t> input, int prefillStep,
    const std::vector<KVCache*>& caches)
{
    if (input.empty())
        throw std::invalid_argument("a token iterator needs at least one input token");
    if (prefillStep < 1)
        throw std::invalid_argument("the prefill step must be at least one token");
    const auto prompt = input.first(input.size() - 1);
    const auto step = std::size_t(prefillStep);
    for (std::size_t start = 0; start < prompt.size(); start += step)
        model.prefill(prompt.subspan(start, std::min(step, prompt.size() - start)), caches);
    return model.forward(input.last(1), caches, 1);
}

} // namespace tessary::inference
