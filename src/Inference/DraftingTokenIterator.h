#pragma once

#include "Inference/DraftLengths.h"
#include "Inference/KVCache.h"
#include "Inference/PromptLookupDrafter.h"
#include "Inference/PromptPrefill.h"
#include "Inference/QwenModel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace tessary::inference {

// Greedy decoding that gives the tokens of QwenTokenIterator, several per forward pass where it can: after
// each chosen token it drafts the tokens that may follow from the input and the output so far
// (PromptLookupDrafter) and runs the chosen token and the draft in one pass, which streams the weights once
// for all of them. Row i of that pass's logits is what greedy decoding would see after draft token i, so
// the drafts are kept as long as each equals the greedy choice of the row before it; the first greedy choice
// that differs is kept too, and the cache positions of the drafts after it are dropped again. How long a
// draft is follows how drafts after matches of its length fared (DraftLengths). The products
// of the tiers' weights (quantised ones, and dense ones below 16 rows) compute each activation row on its
// own, in the same order whatever the number of rows, so the tokens are those of plain greedy decoding,
// token for token. `Model` is QwenModel, or a model with its config() and forward().
template <typename Model = QwenModel> class DraftingTokenIterator {
public:
    // Three drafted tokens and the chosen one make the four activation rows that the products multiply with
    // one pass over the weights: a fifth row costs a second pass, more than it gains on average
    // (bench/PolishDecodingBenchmark.cpp measures a pass by its rows).
    static constexpr std::size_t defaultLongestDraft = 3;

    // Throws std::invalid_argument for an empty input, a step below 1 or a token outside the vocabulary.
    // A pass runs at most `longestDraft` drafted tokens after the chosen one; below 15 every pass stays under
    // the 16 rows from which dense weights are multiplied by other means.
    DraftingTokenIterator(std::shared_ptr<const Model> model, std::vector<KVCache> caches,
        std::span<const std::int32_t> input, int prefillStep, std::optional<int> maxTokens,
        std::size_t longestDraft = defaultLongestDraft)
        : m_model(std::move(model))
        , m_caches(std::move(caches))
        , m_maxTokens(maxTokens)
        , m_drafter(input)
        , m_lengths(PromptLookupDrafter::defaultLongestMatch, longestDraft)
    {
        m_logits = prefillPrompt(*m_model, input, prefillStep, cachePointers());
    }

    // The next token, or none once `maxTokens` tokens were given.
    std::optional<std::int32_t> next()
    {
        if (m_maxTokens && m_produced >= *m_maxTokens)
            return std::nullopt;
        if (m_chosen.empty()) {
            if (m_pending)
                verifyDraft();
            else
                choose(0);
        }
        const std::int32_t token = m_chosen.front();
        m_chosen.pop_front();
        ++m_produced;
        return token;
    }

    const std::vector<KVCache>& caches() const { return m_caches; }
    // Forward passes after the prefill, tokens drafted into them and drafted tokens kept.
    std::int64_t passes() const { return m_passes; }
    std::int64_t draftedTokens() const { return m_drafted; }
    std::int64_t acceptedTokens() const { return m_accepted; }

private:
    // Runs the pending token and a draft after it, and keeps the tokens greedy decoding picks from the rows.
    void verifyDraft()
    {
        // A pass gives one token more than it keeps drafts: it never chooses beyond the budget.
        const std::size_t matched = m_drafter.matchLength();
        std::size_t limit = m_lengths.length(matched);
        if (m_maxTokens)
            limit = std::min(limit, std::size_t(*m_maxTokens - m_produced - 1));
        std::vector<std::int32_t> batch { *m_pending };
        const auto draft = m_drafter.draft(limit);
        batch.insert(batch.end(), draft.begin(), draft.end());
        const std::int64_t cached = m_caches.front().length();
        m_logits = m_model->forward(batch, cachePointers(), std::int64_t(batch.size()));
        ++m_passes;
        m_drafted += std::int64_t(draft.size());
        std::size_t row = 0;
        while (true) {
            const std::int32_t token = choose(row);
            if (row == draft.size() || draft[row] != token)
                break;
            ++row;
        }
        m_accepted += std::int64_t(row);
        m_lengths.record(matched, draft.size(), row);
        for (auto& cache : m_caches)
            cache.truncate(cached + 1 + std::int64_t(row));
    }

    // The greedy choice of logits row `row` (the lowest id among equal logits), now the pending token.
    std::int32_t choose(std::size_t row)
    {
        const auto vocab = std::size_t(m_model->config().vocabSize);
        const auto first = m_logits.begin() + std::ptrdiff_t(row * vocab);
        const auto token = std::int32_t(std::max_element(first, first + std::ptrdiff_t(vocab)) - first);
        m_chosen.push_back(token);
        m_drafter.append(token);
        m_pending = token;
        return token;
    }

    std::vector<KVCache*> cachePointers()
    {
        std::vector<KVCache*> pointers;
        for (auto& cache : m_caches)
            pointers.push_back(&cache);
        return pointers;
    }

    std::shared_ptr<const Model> m_model;
    std::vector<KVCache> m_caches;
    std::optional<int> m_maxTokens;
    PromptLookupDrafter m_drafter;
    DraftLengths m_lengths;
    int m_produced = 0;
    // Chosen and not yet given out; the last of them is the pending one.
    std::deque<std::int32_t> m_chosen;
    // The last token chosen, not yet run through the model.
    std::optional<std::int32_t> m_pending;
    std::vector<float> m_logits;
    std::int64_t m_passes = 0;
    std::int64_t m_drafted = 0;
    std::int64_t m_accepted = 0;
};

} // namespace tessary::inference
