#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace tessary {

// The pages of the first-run flow. The raw values are stored and compared: they are neither consecutive
// nor in the order of the flow. pillReady and done belong to the finish page, outside the flow's order.
enum class OnboardingStep {
    permissions = 1,
    models = 2,
    tryIt = 3,
    vocabulary = 5,
    replacements = 6,
    pillReady = 7,
    done = 8,
    tips = 9
};

namespace OnboardingSteps {

// The fixed order of the flow: models, permissions, vocabulary, replacements, tips, tryIt.
const std::array<OnboardingStep, 6>& allCases();

int rawValue(OnboardingStep step);
std::optional<OnboardingStep> fromRawValue(int raw);
// "onboarding.step." followed by the raw value plus one.
std::string accessibilityIdentifier(OnboardingStep step);
// The position in allCases(); none for the finish page's steps.
std::optional<std::size_t> flowIndex(OnboardingStep step);

} // namespace OnboardingSteps

} // namespace tessary
