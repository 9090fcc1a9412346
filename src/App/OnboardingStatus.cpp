#include "App/OnboardingStatus.h"

namespace tessary {

void OnboardingStatus::setActive(bool active)
{
    update(active_, active);
}

void OnboardingStatus::setDictationBlocked(bool blocked)
{
    update(dictationBlocked_, blocked);
}

void OnboardingStatus::setSetupIncomplete(bool incomplete)
{
    update(setupIncomplete_, incomplete);
}

void OnboardingStatus::update(bool& field, bool value)
{
    if (field == value) {
        return;
    }
    field = value;
    Q_EMIT changed();
}

} // namespace tessary
