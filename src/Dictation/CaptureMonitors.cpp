#include "Dictation/CaptureMonitors.h"

#include <vector>

namespace tessary {

CaptureMonitors::Token CaptureMonitors::add(Monitor monitor)
{
    const Token token = next_++;
    monitors_.emplace(token, std::move(monitor));
    return token;
}

bool CaptureMonitors::remove(Token token)
{
    return monitors_.erase(token) > 0;
}

void CaptureMonitors::sendKey(const CaptureEvent& event)
{
    std::vector<Token> tokens;
    for (const auto& entry : monitors_) {
        tokens.push_back(entry.first);
    }
    for (const Token token : tokens) {
        if (const auto monitor = monitors_.find(token); monitor != monitors_.end() && monitor->second.onKey) {
            auto onKey = monitor->second.onKey;
            onKey(event);
        }
    }
}

void CaptureMonitors::sendLostContext()
{
    std::vector<Token> tokens;
    for (const auto& entry : monitors_) {
        tokens.push_back(entry.first);
    }
    for (const Token token : tokens) {
        if (const auto monitor = monitors_.find(token);
            monitor != monitors_.end() && monitor->second.onLostContext) {
            auto onLost = monitor->second.onLostContext;
            onLost();
        }
    }
}

} // namespace tessary
