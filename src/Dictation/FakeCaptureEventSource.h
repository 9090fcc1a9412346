#pragma once

#include "Dictation/CaptureEventSource.h"
#include "Dictation/CaptureMonitors.h"

#include <cstddef>

namespace tessary {

// A capture event source that tests drive by hand.
class FakeCaptureEventSource final : public CaptureEventSource {
public:
    Token addMonitor(Monitor monitor) override;
    void removeMonitor(Token token) override;

    // Hands the event to every installed monitor; returns whether it was swallowed (a monitor was installed).
    bool send(const CaptureEvent& event);
    // Reports a lost context (a click, a window or the application losing focus) to every monitor.
    void loseContext();
    std::size_t monitorCount() const { return monitors_.size(); }

private:
    CaptureMonitors monitors_;
};

} // namespace tessary
