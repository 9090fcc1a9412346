#pragma once

#include "Foundation/Clock.h"

#include <QUuid>

#include <vector>

namespace tessary {

// The open settings key-capture sessions. A new session evicts all older ones.
class CaptureLatch {
public:
    struct Session {
        QUuid token;
        Clock::TimePoint startedAt;

        bool operator==(const Session&) const = default;
    };

    std::vector<Session> sessions;

    // Makes `token` the only session, started at `at`; returns the tokens it evicted.
    std::vector<QUuid> begin(const QUuid& token, Clock::TimePoint at);
    // Removes the session; returns whether it was open.
    bool end(const QUuid& token);
    // Removes and returns the sessions that began at least `timeout` before `now`.
    std::vector<QUuid> expire(Clock::TimePoint now, Clock::Duration timeout);

    bool operator==(const CaptureLatch&) const = default;
};

} // namespace tessary
