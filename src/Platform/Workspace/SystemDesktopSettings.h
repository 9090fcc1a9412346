#pragma once

#include "Platform/Workspace/DesktopSettings.h"

#include <string>
#include <vector>

namespace tessary::platform {

// Starts the first installed of gnome-control-center, systemsettings and pavucontrol (the last for the
// microphone only) on the matching page, detached from this process.
class SystemDesktopSettings final : public DesktopSettings {
public:
    bool open(DesktopSettingsPane pane) override;

    // The candidate command lines for a page, in order of preference.
    static std::vector<std::vector<std::string>> candidates(DesktopSettingsPane pane);
};

} // namespace tessary::platform
