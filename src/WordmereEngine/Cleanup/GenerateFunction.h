#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace wordmere {

// The caller's language model: from a ChatML prompt and a budget of tokens to the generated text, which may
// still hold reasoning blocks and turn markers. It may throw; the serving sandwich takes a throw as no
// output.
using GenerateFunction = std::function<std::string(const std::string& prompt, std::int32_t budget)>;

} // namespace wordmere
