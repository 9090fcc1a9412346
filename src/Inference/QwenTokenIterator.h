#pragma once

#include "Inference/KVCache.h"
#include "Inference/QwenModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace tessary::inference {

// Greedy decoding over a Qwen model: the constructor runs the input after the caches' positions in chunks of
// `prefillStep` tokens; each next() picks the most likely token (the lowest id among equal logits) and runs
// it through the model on the call after, so the last token chosen is never computed for nothing.
class QwenTokenIterator {
public:
    // Throws std::invalid_argument for an empty input, a step below 1 or a token outside the vocabulary.
    QwenTokenIterator(std::shared_ptr<const QwenModel> model, std::vector<KVCache> caches,
        std::span<const std::int32_t> input, int prefillStep, std::optional<int> maxTokens);

    // The next token, or none once `maxTokens` tokens were given.
    std::optional<std::int32_t> next();

    const std::vector<KVCache>& caches() const { return m_caches; }

private:
    std::vector<KVCache*> cachePointers();

    std::shared_ptr<const QwenModel> m_model;
    std::vector<KVCache> m_caches;
    std::optional<int> m_maxTokens;
    int m_produced = 0;
    std::optional<std::int32_t> m_pending;
    std::vector<float> m_logits;
};

} // namespace tessary::inference
