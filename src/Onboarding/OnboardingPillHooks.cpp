#include "Onboarding/OnboardingPillHooks.h"

#include "App/AppState.h"
#include "Pill/PillController.h"
#include "Pill/PillWindow.h"

namespace tessary {

OnboardingPillHooks OnboardingPillHooks::live(
    PillWindow& window, PillController& controller, const AppState& state)
{
    OnboardingPillHooks hooks;
    hooks.hide = [&window] { window.hide(); };
    hooks.show = [&window] { window.show(); };
    hooks.setRestHidden = [&controller](bool hidden) { controller.setRestHidden(hidden); };
    hooks.updateInteractivity = [&window] { window.updateInteractivity(); };
    hooks.pillVisible = [&state] { return state.pillVisible(); };
    hooks.pillRestHidden = [&state] { return state.pillRestHidden(); };
    return hooks;
}

} // namespace tessary
