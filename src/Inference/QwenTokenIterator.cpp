#include "Inference/QwenTokenIterator.h"

#include "Inference/PromptPrefill.h"

#include <algorithm>

namespace tessary::inference {

QwenTokenIterator::QwenTokenIterator(std::shared_ptr<const QwenModel> model, std::vector<KVCache> caches,
    std::span<const std::int32_t> input, int prefillStep, std::optional<int> maxTokens)
    : m_model(std::move(model))
    , m_caches(std::move(caches))
    , m_maxTokens(maxTokens)
{
    m_logits = prefillPrompt(*m_model, input, prefillStep, cachePointers());
}

std::optional<std::int32_t> QwenTokenIterator::next()
{
    if (m_maxTokens && m_produced >= *m_maxTokens)
        return std::nullopt;
    if (m_pending)
        m_logits = m_model->forward(std::span(&*m_pending, 1), cachePointers());
    const auto token = std::int32_t(std::max_element(m_logits.begin(), m_logits.end()) - m_logits.begin());
    m_pending = token;
    ++m_produced;
    return token;
}

std::vector<KVCache*> QwenTokenIterator::cachePointers()
{
    std::vector<KVCache*> pointers;
    for (auto& cache : m_caches)
        pointers.push_back(&cache);
    return pointers;
}

} // namespace tessary::inference
