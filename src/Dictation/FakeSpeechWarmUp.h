#pragma once

#include "Dictation/SpeechWarmUp.h"
#include "Foundation/AsyncStream.h"

#include <exception>
#include <optional>

namespace tessary {

// A scripted speech warm-up for tests: throws its failure, and waits for one value on the gate first when
// one is set.
class FakeSpeechWarmUp final : public SpeechWarmUp {
public:
    Async<void> warmUpForUse() override
    {
        ++calls;
        if (gate) {
            auto waiting = *gate;
            co_await waiting.next();
        }
        if (failure) {
            std::rethrow_exception(failure);
        }
    }

    std::exception_ptr failure;
    std::optional<AsyncStream<bool>> gate;
    int calls = 0;
};

} // namespace tessary
