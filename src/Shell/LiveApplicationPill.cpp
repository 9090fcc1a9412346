#include "Shell/LiveApplicationPill.h"

#include "App/AppState.h"
#include "Audio/AudioLevelMeter.h"
#include "Onboarding/OnboardingPillHooks.h"
#include "Shell/SystemServices.h"

#include <cstdio>

namespace tessary {

LiveApplicationPill::LiveApplicationPill(AppState& state, SystemServices& services, SoundCues& cues,
    OnboardingStatus& onboarding, FrameTicker& ticker, platform::Appearance& appearance)
    : controller_({ services.environment().clock, cues, state.pasteboard(), announcer_, onboarding,
                      state.settings(), services.environment().build },
        &services.levelMeter())
{
    if (!panel_ || !pointer_) {
        std::fprintf(stderr, "tessary: the pill needs an X11 display; it stays hidden\n");
        return;
    }
    window_ = std::make_unique<PillWindow>(
        PillWindow::Desktop { *panel_, *pointer_, screens_, appearance, ticker, &announcer_ },
        [&state] { return state.pillVisible(); });
}

OnboardingPillHooks LiveApplicationPill::setupHooks(const AppState& state)
{
    if (window_) {
        return OnboardingPillHooks::live(*window_, controller_, state);
    }
    OnboardingPillHooks hooks;
    hooks.hide = [] {};
    hooks.show = [] {};
    hooks.setRestHidden = [this](bool hidden) { controller_.setRestHidden(hidden); };
    hooks.updateInteractivity = [] {};
    hooks.pillVisible = [&state] { return state.pillVisible(); };
    hooks.pillRestHidden = [&state] { return state.pillRestHidden(); };
    return hooks;
}

} // namespace tessary
