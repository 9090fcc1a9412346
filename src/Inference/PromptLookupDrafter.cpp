#include "Inference/PromptLookupDrafter.h"

#include <algorithm>

namespace tessary::inference {

PromptLookupDrafter::PromptLookupDrafter(std::span<const std::int32_t> input, std::size_t longestMatch)
    : m_context(input.begin(), input.end())
    , m_longestMatch(longestMatch)
{
}

PromptLookupDrafter::Match PromptLookupDrafter::match() const
{
    const std::size_t size = m_context.size();
    if (size < 2)
        return {};
    for (std::size_t n = std::min(m_longestMatch, size - 1); n >= 1; --n) {
        const auto suffix = m_context.end() - std::ptrdiff_t(n);
        // Starts from the latest that leaves at least one token after the match; the continuation may run
        // into the suffix itself, which is how a repeating run drafts its next repetition.
        for (std::size_t start = size - n; start-- > 0;) {
            const auto at = m_context.begin() + std::ptrdiff_t(start);
            if (std::equal(at, at + std::ptrdiff_t(n), suffix))
                return { start + n, n };
        }
    }
    return {};
}

std::vector<std::int32_t> PromptLookupDrafter::draft(std::size_t limit) const
{
    const Match found = match();
    if (limit == 0 || found.length == 0)
        return {};
    const std::size_t to = std::min(m_context.size(), found.from + limit);
    return { m_context.begin() + std::ptrdiff_t(found.from), m_context.begin() + std::ptrdiff_t(to) };
}

} // namespace tessary::inference
