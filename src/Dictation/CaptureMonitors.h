#pragma once

#include "Dictation/CaptureEventSource.h"

#include <cstddef>
#include <map>

namespace tessary {

// The monitors installed on a capture event source, in the order they were added. A handler may remove
// monitors (its own or another's) while an event is handed out: each is looked up again before it is called.
class CaptureMonitors {
public:
    using Token = CaptureEventSource::Token;
    using Monitor = CaptureEventSource::Monitor;

    Token add(Monitor monitor);
    // Whether the token was installed.
    bool remove(Token token);
    bool empty() const { return monitors_.empty(); }
    std::size_t size() const { return monitors_.size(); }

    void sendKey(const CaptureEvent& event);
    void sendLostContext();

private:
    std::map<Token, Monitor> monitors_;
    Token next_ = 1;
};

} // namespace tessary
