#pragma once

#include "Polish/TokenID.h"

#include <optional>

namespace tessary {

// Yields a model's tokens one at a time after its input was prefilled, until its token budget is used up.
class TokenIterator {
public:
    virtual ~TokenIterator() = default;

    // The next token, or none once the budget is used up.
    virtual std::optional<TokenID> next() = 0;
};

} // namespace tessary
