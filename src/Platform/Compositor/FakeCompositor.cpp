#include "Platform/Compositor/FakeCompositor.h"

namespace tessary::platform {

void FakeCompositor::setActive(bool active)
{
    if (active == active_) {
        return;
    }
    active_ = active;
    Q_EMIT activeChanged(active);
}

} // namespace tessary::platform
