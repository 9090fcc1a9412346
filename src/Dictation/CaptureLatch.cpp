#include "Dictation/CaptureLatch.h"

#include <algorithm>

namespace tessary {

std::vector<QUuid> CaptureLatch::begin(const QUuid& token, Clock::TimePoint at)
{
    std::vector<QUuid> evicted;
    for (const auto& session : sessions)
        evicted.push_back(session.token);
    sessions = { Session { token, at } };
    return evicted;
}

bool CaptureLatch::end(const QUuid& token)
{
    const auto removed
        = std::erase_if(sessions, [&](const Session& session) { return session.token == token; });
    return removed > 0;
}

std::vector<QUuid> CaptureLatch::expire(Clock::TimePoint now, Clock::Duration timeout)
{
    std::vector<QUuid> expired;
    std::erase_if(sessions, [&](const Session& session) {
        if (now - session.startedAt < timeout)
            return false;
        expired.push_back(session.token);
        return true;
    });
    return expired;
}

} // namespace tessary
