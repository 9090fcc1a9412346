#include "Platform/Overlay/FakePointerMonitor.h"

namespace tessary::platform {

bool FakePointerMonitor::start(Handler moved)
{
    if (refusing_) {
        return false;
    }
    handler_ = std::move(moved);
    ++starts_;
    return true;
}

void FakePointerMonitor::stop()
{
    handler_ = nullptr;
}

void FakePointerMonitor::moveTo(QPoint position)
{
    position_ = position;
    if (handler_) {
        auto handler = handler_;
        handler();
    }
}

} // namespace tessary::platform
