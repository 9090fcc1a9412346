#pragma once

#include "Platform/Workspace/DesktopSettings.h"

#include <vector>

namespace tessary::platform {

// Records the pages asked for.
class FakeDesktopSettings final : public DesktopSettings {
public:
    bool open(DesktopSettingsPane pane) override
    {
        opened.push_back(pane);
        return available;
    }

    std::vector<DesktopSettingsPane> opened;
    bool available = true;
};

} // namespace tessary::platform
