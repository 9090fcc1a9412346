#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tessary::inference {

// Guesses the next tokens of a generation from its own context, without a second model: a rewrite mostly
// copies its input, so the tokens that followed the latest earlier occurrence of the context's last few
// tokens are likely to follow again. The context is the input and every token chosen since.
class PromptLookupDrafter {
public:
    static constexpr std::size_t defaultLongestMatch = 3;

    // Matches of up to `longestMatch` tokens are looked for first, down to single tokens.
    explicit PromptLookupDrafter(
        std::span<const std::int32_t> input, std::size_t longestMatch = defaultLongestMatch);

    void append(std::int32_t token) { m_context.push_back(token); }

    // Up to `limit` tokens that followed the latest earlier occurrence of the longest suffix of the context
    // that occurred before; none when no token of the suffix occurred before.
    std::vector<std::int32_t> draft(std::size_t limit) const;
    // The length of that suffix, 0 when there is none.
    std::size_t matchLength() const { return match().length; }

private:
    struct Match {
        std::size_t from = 0;
        std::size_t length = 0;
    };
    // Where the continuation of the longest earlier suffix starts, and the suffix's length.
    Match match() const;

    std::vector<std::int32_t> m_context;
    std::size_t m_longestMatch;
};

} // namespace tessary::inference
