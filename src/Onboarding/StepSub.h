#pragma once

#include "Onboarding/OnboardingWrappedText.h"

namespace tessary {

// The subtitle paragraph of the setup pages: "Inter" 14 medium, slightly tracked and spaced, in the
// secondary colour, wrapping without truncation.
class StepSub final : public OnboardingWrappedText {
    Q_OBJECT

public:
    static constexpr double letterSpacing = 0.35;
    static constexpr double extraLineSpacing = 2;

    StepSub(const QString& text, bool centered, QWidget* parent = nullptr);
};

} // namespace tessary
