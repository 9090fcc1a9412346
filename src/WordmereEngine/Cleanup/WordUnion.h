#pragma once

#include "WordmereEngine/Cleanup/WordLookup.h"

#include <string_view>

namespace wordmere {

// The union of two word sets, answered by asking each; it holds no words of its own. Both sets must outlive
// it.
class WordUnion final : public WordLookup {
public:
    WordUnion(const WordLookup& first, const WordLookup& second)
        : first_(first)
        , second_(second)
    {
    }

    bool contains(std::string_view word) const override
    {
        return first_.contains(word) || second_.contains(word);
    }
    bool empty() const override { return first_.empty() && second_.empty(); }

private:
    const WordLookup& first_;
    const WordLookup& second_;
};

} // namespace wordmere
