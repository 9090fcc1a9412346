#pragma once

#include "Platform/Session/SystemSession.h"

#include <utility>
#include <vector>

namespace tessary::platform {

// Events sent by hand; counts the releases of the sleep delay.
class FakeSystemSession final : public SystemSession {
public:
    void addHandler(Handler handler) override { handlers_.push_back(std::move(handler)); }
    void releaseSleepDelay() override { ++sleepDelayReleases; }

    void send(SessionEvent event) const
    {
        for (const auto& handler : handlers_) {
            handler(event);
        }
    }

    int sleepDelayReleases = 0;

private:
    std::vector<Handler> handlers_;
};

} // namespace tessary::platform
