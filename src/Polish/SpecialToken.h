#pragma once

#include "Polish/TokenID.h"

#include <string>

namespace tessary {

// A named token of a vocabulary (beginning or end of sequence, unknown word): its text and its id.
struct SpecialToken {
    std::string text;
    TokenID id = 0;

    friend bool operator==(const SpecialToken&, const SpecialToken&) = default;
};

} // namespace tessary
