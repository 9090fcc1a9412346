#pragma once

#include "Polish/GenerateParameters.h"

#include <optional>
#include <string>

namespace tessary {

// The generation parameters of the polish engine: greedy decoding, no penalties, no key-value quantisation.
namespace PolishGenerationParameters {

inline constexpr int defaultPrefillStep = 512;

// For building a prompt-prefix state ahead of use.
GenerateParameters prefixPreparation();
// For a generation of at most `maxTokens` tokens, prefilling `prefillStep` tokens per pass.
GenerateParameters generation(int prefillStep, int maxTokens);
// The prefill step chosen by the environment value: 256, 1024 or 2048 when it is exactly one of those
// decimal numbers (512 too), otherwise 512.
int prefillStep(const std::optional<std::string>& value);

} // namespace PolishGenerationParameters

} // namespace tessary
