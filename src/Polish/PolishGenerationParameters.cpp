#include "Polish/PolishGenerationParameters.h"

#include <array>
#include <charconv>

namespace tessary::PolishGenerationParameters {

GenerateParameters prefixPreparation()
{
    GenerateParameters parameters;
    parameters.prefillStepSize = defaultPrefillStep;
    parameters.maxTokens = 256;
    return parameters;
}

GenerateParameters generation(int prefillStep, int maxTokens)
{
    GenerateParameters parameters;
    parameters.prefillStepSize = prefillStep;
    parameters.maxTokens = maxTokens;
    return parameters;
}

int prefillStep(const std::optional<std::string>& value)
{
    constexpr std::array<int, 4> allowed { 256, 512, 1024, 2048 };
    if (!value || value->empty()) {
        return defaultPrefillStep;
    }
    int step = 0;
    const char* end = value->data() + value->size();
    auto [parsed, error] = std::from_chars(value->data(), end, step);
    if (error != std::errc() || parsed != end) {
        return defaultPrefillStep;
    }
    for (int candidate : allowed) {
        if (candidate == step) {
            return step;
        }
    }
    return defaultPrefillStep;
}

} // namespace tessary::PolishGenerationParameters
