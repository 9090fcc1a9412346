#include "Onboarding/OnboardingInteractionArea.h"

#include <QMouseEvent>

namespace tessary {

OnboardingInteractionArea::OnboardingInteractionArea(QWidget* parent)
    : QWidget(parent)
{
}

void OnboardingInteractionArea::mousePressEvent(QMouseEvent* event)
{
    // Taken here, so the press does not travel on to the drag area behind.
    event->accept();
}

} // namespace tessary
