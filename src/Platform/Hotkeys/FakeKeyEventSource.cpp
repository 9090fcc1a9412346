#include "Platform/Hotkeys/FakeKeyEventSource.h"

#include <utility>

namespace tessary::platform {

void FakeKeyEventSource::startListening(Handler handler)
{
    handler_ = std::move(handler);
    ++startCount_;
}

void FakeKeyEventSource::stopListening()
{
    handler_ = nullptr;
}

bool FakeKeyEventSource::send(const KeyEvent& event)
{
    if (!handler_)
        return false;
    auto handler = handler_;
    handler(event);
    return true;
}

} // namespace tessary::platform
