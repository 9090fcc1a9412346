#pragma once

#include "Platform/Overlay/ScreenLayout.h"

namespace tessary::platform {

// Monitors set by the test; setting them signals the change.
class FakeScreenLayout final : public ScreenLayout {
    Q_OBJECT

public:
    using ScreenLayout::ScreenLayout;

    std::vector<OverlayScreen> screens() const override { return screens_; }
    void setScreens(std::vector<OverlayScreen> screens);

private:
    std::vector<OverlayScreen> screens_;
};

} // namespace tessary::platform
