#include "Dictation/FakeCaptureEventSource.h"

namespace tessary {

CaptureEventSource::Token FakeCaptureEventSource::addMonitor(Monitor monitor)
{
    return monitors_.add(std::move(monitor));
}

void FakeCaptureEventSource::removeMonitor(Token token)
{
    monitors_.remove(token);
}

bool FakeCaptureEventSource::send(const CaptureEvent& event)
{
    if (monitors_.empty()) {
        return false;
    }
    monitors_.sendKey(event);
    return true;
}

void FakeCaptureEventSource::loseContext()
{
    monitors_.sendLostContext();
}

} // namespace tessary
