#include "Platform/GlobalKeys/KeyObservationChoice.h"

namespace tessary::platform {

KeyObservationReport KeyObservationChoice::choose(const Facts& facts)
{
    using Path = KeyObservationReport::Path;
    auto path = Path::x11;
    if (facts.waylandSession && facts.portalOffered)
        path = Path::globalShortcutsPortal;
    else if (facts.waylandSession && facts.evdevReadable)
        path = Path::evdev;
    return KeyObservationReport::of(path, facts.waylandSession);
}

} // namespace tessary::platform
