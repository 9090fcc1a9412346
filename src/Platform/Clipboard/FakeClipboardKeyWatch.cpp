#include "Platform/Clipboard/FakeClipboardKeyWatch.h"

namespace tessary::platform {

bool FakeClipboardKeyWatch::start(Handler handler)
{
    ++startCount_;
    if (!available_) {
        return false;
    }
    handler_ = std::move(handler);
    return true;
}

void FakeClipboardKeyWatch::stop()
{
    handler_ = nullptr;
}

void FakeClipboardKeyWatch::press(ClipboardKey key)
{
    if (handler_) {
        auto handler = handler_;
        handler(key);
    }
}

} // namespace tessary::platform
