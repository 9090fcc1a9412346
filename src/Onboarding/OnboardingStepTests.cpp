#include "Onboarding/OnboardingStep.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessary {
namespace {

TEST(OnboardingStep, FlowOrderIsFixedAndRawValuesAreStored)
{
    const std::vector<OnboardingStep> expected { OnboardingStep::models, OnboardingStep::permissions,
        OnboardingStep::vocabulary, OnboardingStep::replacements, OnboardingStep::tips,
        OnboardingStep::tryIt };
    const auto& order = OnboardingSteps::allCases();
    EXPECT_EQ(std::vector<OnboardingStep>(order.begin(), order.end()), expected);

    struct Case {
        OnboardingStep step;
        int raw;
        const char* identifier;
    };
    const Case cases[] = {
        { OnboardingStep::permissions, 1, "onboarding.step.2" },
        { OnboardingStep::models, 2, "onboarding.step.3" },
        { OnboardingStep::tryIt, 3, "onboarding.step.4" },
        { OnboardingStep::vocabulary, 5, "onboarding.step.6" },
        { OnboardingStep::replacements, 6, "onboarding.step.7" },
        { OnboardingStep::pillReady, 7, "onboarding.step.8" },
        { OnboardingStep::done, 8, "onboarding.step.9" },
        { OnboardingStep::tips, 9, "onboarding.step.10" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OnboardingSteps::rawValue(c.step), c.raw);
        EXPECT_EQ(OnboardingSteps::fromRawValue(c.raw), c.step);
        EXPECT_EQ(OnboardingSteps::accessibilityIdentifier(c.step), c.identifier);
    }
    EXPECT_FALSE(OnboardingSteps::fromRawValue(4));
    EXPECT_FALSE(OnboardingSteps::fromRawValue(0));
}

TEST(OnboardingStep, FinishPageStepsAreOutsideTheFlow)
{
    EXPECT_FALSE(OnboardingSteps::flowIndex(OnboardingStep::pillReady));
    EXPECT_FALSE(OnboardingSteps::flowIndex(OnboardingStep::done));
    EXPECT_EQ(OnboardingSteps::flowIndex(OnboardingStep::models), 0u);
    EXPECT_EQ(OnboardingSteps::flowIndex(OnboardingStep::tryIt), 5u);
}

} // namespace
} // namespace tessary
