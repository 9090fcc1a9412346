#pragma once

#include <array>
#include <optional>

namespace tessary {

// The four tips of the setup flow's tips page. The raw values are the demo's script numbers: they are not
// in declaration order (polish is 0).
enum class OnboardingTip { transcribe = 1, handsFree = 2, polish = 0, history = 3 };

namespace OnboardingTips {

// In declaration order: transcribe, handsFree, polish, history.
constexpr std::array<OnboardingTip, 4> allCases { OnboardingTip::transcribe, OnboardingTip::handsFree,
    OnboardingTip::polish, OnboardingTip::history };

constexpr int rawValue(OnboardingTip tip)
{
    return static_cast<int>(tip);
}

// 0 polish, 1 transcribe, 2 handsFree, 3 history; none for any other number.
constexpr std::optional<OnboardingTip> fromRawValue(int raw)
{
    for (OnboardingTip tip : allCases) {
        if (rawValue(tip) == raw) {
            return tip;
        }
    }
    return std::nullopt;
}

} // namespace OnboardingTips

} // namespace tessary
