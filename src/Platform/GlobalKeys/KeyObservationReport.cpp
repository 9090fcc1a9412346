#include "Platform/GlobalKeys/KeyObservationReport.h"

namespace tessary::platform {

KeyObservationReport KeyObservationReport::of(Path path, bool waylandSession)
{
    switch (path) {
    case Path::globalShortcutsPortal:
        return { path, true, false,
            "The dictation key is bound through your desktop's global shortcuts; the lock key, Escape and "
            "the "
            "selection chord work only while an X11 window is in front." };
    case Path::evdev:
        return { path, true, true, "The dictation key is read from your keyboards through the input group." };
    case Path::x11:
        break;
    }
    if (!waylandSession)
        return { path, true, true, "The dictation key is read from the X11 display." };
    return { path, false, true,
        "The dictation key works only while an X11 window is in front: use a desktop that offers global "
        "shortcuts (KDE Plasma 5.27, GNOME 48 or later), or run \"sudo usermod -aG input $USER\" and log in "
        "again." };
}

} // namespace tessary::platform
