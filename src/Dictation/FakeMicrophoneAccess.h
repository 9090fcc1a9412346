#pragma once

#include "Dictation/MicrophoneAccess.h"
#include "Foundation/AsyncStream.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace tessary {

// Scripted microphone authorisation for tests. Each requestAccess() waits until the test answers it with
// answer(); refresh() moves the status to `statusAfterRefresh` when one is set.
class FakeMicrophoneAccess final : public MicrophoneAccess {
public:
    platform::MicrophoneAuthorization status() const override { return current; }
    Async<bool> requestAccess() override
    {
        AsyncStream<bool> answered;
        requests.push_back(answered);
        auto answer = co_await answered.next();
        const bool granted = answer.value_or(false);
        current = granted ? platform::MicrophoneAuthorization::authorized
                          : platform::MicrophoneAuthorization::denied;
        co_return granted;
    }
    Async<void> refresh() override
    {
        ++refreshes;
        if (statusAfterRefresh) {
            current = *statusAfterRefresh;
        }
        co_return;
    }

    // Answers the request of that index (in asking order).
    void answer(std::size_t request, bool granted) { requests.at(request).send(granted); }
    // Ends every unanswered request as refused.
    void finishRequests()
    {
        for (auto& request : requests) {
            request.finish();
        }
    }

    platform::MicrophoneAuthorization current = platform::MicrophoneAuthorization::authorized;
    std::optional<platform::MicrophoneAuthorization> statusAfterRefresh;
    std::vector<AsyncStream<bool>> requests;
    int refreshes = 0;
};

} // namespace tessary
