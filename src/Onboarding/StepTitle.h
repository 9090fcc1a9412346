#pragma once

#include "Onboarding/OnboardingWrappedText.h"

namespace tessary {

// A page or card title of the setup pages: heavy "Bricolage Grotesque" in ink, its letter spacing set by
// its size, wrapping without truncation.
class StepTitle final : public OnboardingWrappedText {
    Q_OBJECT

public:
    StepTitle(const QString& text, double size, bool centered, QWidget* parent = nullptr);

    // The letter spacing for a point size: 1.0 from 24, 0.75 from 15, 0.4 from 11, else 0.2.
    static double tracking(double size);
    static QFont font(double size);
};

} // namespace tessary
