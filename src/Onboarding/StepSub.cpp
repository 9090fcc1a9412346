#include "Onboarding/StepSub.h"

#include "Onboarding/OnboardingText.h"
#include "Theme/Typography.h"

namespace tessary {

StepSub::StepSub(const QString& text, bool centered, QWidget* parent)
    : OnboardingWrappedText(text,
        { Typography::font(Typography::Family::inter, 14, 500, letterSpacing), OnboardingText::secondary(),
            centered, extraLineSpacing },
        parent)
{
}

} // namespace tessary
