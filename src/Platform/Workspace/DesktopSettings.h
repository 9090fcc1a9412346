#pragma once

#include "Platform/Workspace/DesktopSettingsPane.h"

namespace tessary::platform {

// Opens the desktop's settings on a page.
class DesktopSettings {
public:
    virtual ~DesktopSettings() = default;
    // False (and a log line) when no settings program is installed or it could not be started.
    virtual bool open(DesktopSettingsPane pane) = 0;
};

} // namespace tessary::platform
