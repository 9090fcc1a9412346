#include "Platform/Overlay/OverlayPanel.h"

namespace tessary::platform {

OverlayPanel::~OverlayPanel() = default;

} // namespace tessary::platform
