#pragma once

#include <cstdint>

namespace tessary::inference {

// The sizes of one attention call. Queries are queryLength × queryHeads × headSize; keys and values are
// keyLength × keyHeads × headSize. Each group of queryHeads / keyHeads query heads shares one key head.
struct AttentionShape {
    std::int64_t queryLength = 1;
    std::int64_t keyLength = 1;
    std::int64_t queryHeads = 1;
    std::int64_t keyHeads = 1;
    std::int64_t headSize = 1;
};

} // namespace tessary::inference
