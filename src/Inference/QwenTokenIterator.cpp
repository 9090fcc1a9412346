#include "Inference/QwenTokenIterator.h"

#include <algorithm>
#include <stdexcept>

namespace tessary::inference {

QwenTokenIterator::QwenTokenIterator(std::shared_ptr<const QwenModel> model, std::vector<KVCache> caches,
    std::span<const std::int32_t> input, int prefillStep, std::optional<int> maxTokens)
    : m_model(std::move(model))
    , m_caches(std::move(caches))
    , m_maxTokens(maxTokens)
{
    if (input.empty())
        throw std::invalid_argument("a token iterator needs at least one input token");
    if (prefillStep < 1)
        throw std::invalid_argument("the prefill step must be at least one token");
    const auto pointers = cachePointers();
    const auto step = std::size_t(prefillStep);
    for (std::size_t start = 0; start < input.size(); start += step) {
        const auto chunk = input.subspan(start, std::min(step, input.size() - start));
        const bool last = start + chunk.size() == input.size();
        m_logits = m_model->forward(chunk, pointers, last ? 1 : 0);
    }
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
