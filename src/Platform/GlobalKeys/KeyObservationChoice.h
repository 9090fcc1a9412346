#pragma once

#include "Platform/GlobalKeys/KeyObservationReport.h"

namespace tessary::platform {

// Chooses at start the path the desktop's keys reach the application through: in an X11 session the X11
// display; under Wayland the GlobalShortcuts portal where one is offered, else the keyboards' evdev devices
// where the user may read one, else the X11 display, which sees keys only while an XWayland window is in
// front.
class KeyObservationChoice {
public:
    struct Facts {
        bool waylandSession = false;
        bool portalOffered = false;
        bool evdevReadable = false;
    };

    static KeyObservationReport choose(const Facts& facts);
};

} // namespace tessary::platform
