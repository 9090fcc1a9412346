#include "Onboarding/StepTitle.h"

#include "Theme/Theme.h"
#include "Theme/Typography.h"

namespace tessary {

StepTitle::StepTitle(const QString& text, double size, bool centered, QWidget* parent)
    : OnboardingWrappedText(text, { font(size), Theme::ink(), centered }, parent)
{
}

double StepTitle::tracking(double size)
{
    if (size >= 24) {
        return 1.0;
    }
    if (size >= 15) {
        return 0.75;
    }
    return size >= 11 ? 0.4 : 0.2;
}

QFont StepTitle::font(double size)
{
    return Typography::font(Typography::Family::bricolage, size, Typography::heavy, tracking(size));
}

} // namespace tessary
