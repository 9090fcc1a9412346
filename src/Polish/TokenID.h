#pragma once

#include <cstdint>

namespace tessary {

// The id of one token in a model's vocabulary.
using TokenID = std::int32_t;

} // namespace tessary
