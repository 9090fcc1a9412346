#pragma once

#include "Polish/TokenID.h"

#include <vector>

namespace tessary {

// A batch of one token sequence (shape 1 × ids.size()), the input of a forward pass or a token iterator.
struct TokenArray {
    std::vector<TokenID> ids;

    friend bool operator==(const TokenArray&, const TokenArray&) = default;
};

} // namespace tessary
