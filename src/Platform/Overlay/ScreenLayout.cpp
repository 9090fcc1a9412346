#include "Platform/Overlay/ScreenLayout.h"

namespace tessary::platform {

ScreenLayout::~ScreenLayout() = default;

} // namespace tessary::platform
