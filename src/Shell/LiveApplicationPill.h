#pragma once

#include "Pill/PanelAnnouncer.h"
#include "Pill/PillController.h"
#include "Pill/PillWindow.h"
#include "Platform/Overlay/QtScreenLayout.h"
#include "Platform/Overlay/XInputPointerMonitor.h"
#include "Platform/Overlay/XcbOverlayPanel.h"

#include <memory>

namespace tessary {

class AppState;
class FrameTicker;
class OnboardingStatus;
class SoundCues;
class SystemServices;
struct OnboardingPillHooks;

namespace platform {
class Appearance;
}

// The pill's controller, listening to the services' level meter, and its window on the X desktop; without
// the X layers the controller runs with no window. The launch installs the controller into the window and
// shows it. Everything given must outlive it. Main thread only.
class LiveApplicationPill {
public:
    LiveApplicationPill(AppState& state, SystemServices& services, SoundCues& cues,
        OnboardingStatus& onboarding, FrameTicker& ticker, platform::Appearance& appearance);
    LiveApplicationPill(const LiveApplicationPill&) = delete;
    LiveApplicationPill& operator=(const LiveApplicationPill&) = delete;

    PillController& controller() { return controller_; }
    PillWindow* window() { return window_.get(); }
    // What the setup window does to the pill; with no window only the controller's rest state.
    OnboardingPillHooks setupHooks(const AppState& state);

private:
    std::unique_ptr<platform::XcbOverlayPanel> panel_ = platform::XcbOverlayPanel::open();
    std::unique_ptr<platform::XInputPointerMonitor> pointer_ = platform::XInputPointerMonitor::open();
    platform::QtScreenLayout screens_;
    PanelAnnouncer announcer_;
    PillController controller_;
    std::unique_ptr<PillWindow> window_;
};

} // namespace tessary
