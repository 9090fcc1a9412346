#include "Onboarding/OnboardingStep.h"

#include <algorithm>

namespace tessary::OnboardingSteps {

const std::array<OnboardingStep, 6>& allCases()
{
    static constexpr std::array<OnboardingStep, 6> order { OnboardingStep::models,
        OnboardingStep::permissions, OnboardingStep::vocabulary, OnboardingStep::replacements,
        OnboardingStep::tips, OnboardingStep::tryIt };
    return order;
}

int rawValue(OnboardingStep step)
{
    return static_cast<int>(step);
}

std::optional<OnboardingStep> fromRawValue(int raw)
{
    static constexpr std::array<OnboardingStep, 8> every { OnboardingStep::permissions,
        OnboardingStep::models, OnboardingStep::tryIt, OnboardingStep::vocabulary,
        OnboardingStep::replacements, OnboardingStep::pillReady, OnboardingStep::done, OnboardingStep::tips };
    auto found = std::find_if(every.begin(), every.end(), [raw](auto step) { return rawValue(step) == raw; });
    if (found == every.end()) {
        return std::nullopt;
    }
    return *found;
}

std::string accessibilityIdentifier(OnboardingStep step)
{
    return "onboarding.step." + std::to_string(rawValue(step) + 1);
}

std::optional<std::size_t> flowIndex(OnboardingStep step)
{
    const auto& order = allCases();
    auto found = std::find(order.begin(), order.end(), step);
    if (found == order.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - order.begin());
}

} // namespace tessary::OnboardingSteps
