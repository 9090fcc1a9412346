#pragma once

#include <functional>

namespace tessary {

class AppState;
class PillController;
class PillWindow;

// What the setup window does to the pill: hide it while setup runs and put it back as the user's settings
// say afterwards. Tests hand in their own closures.
struct OnboardingPillHooks {
    // The pill window's hide sequence: monitors off, copy focus dropped, controller aborted, panel out.
    std::function<void()> hide;
    // The pill window's show sequence: placed, brought forward, monitors on.
    std::function<void()> show;
    std::function<void(bool)> setRestHidden;
    std::function<void()> updateInteractivity;
    // The user's settings.
    std::function<bool()> pillVisible;
    std::function<bool()> pillRestHidden;

    // The live pill; all three must outlive the hooks.
    static OnboardingPillHooks live(PillWindow& window, PillController& controller, const AppState& state);
};

} // namespace tessary
