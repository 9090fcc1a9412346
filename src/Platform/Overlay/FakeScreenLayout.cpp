#include "Platform/Overlay/FakeScreenLayout.h"

namespace tessary::platform {

void FakeScreenLayout::setScreens(std::vector<OverlayScreen> screens)
{
    screens_ = std::move(screens);
    Q_EMIT changed();
}

} // namespace tessary::platform
