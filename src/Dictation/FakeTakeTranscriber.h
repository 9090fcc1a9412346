#pragma once

#include "Dictation/TakeTranscriber.h"
#include "Foundation/AsyncStream.h"

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

// A scripted transcriber for tests: answers its transcript, or throws its failure, and keeps the sample
// counts it was given; waits for one value on the gate first when one is set.
class FakeTakeTranscriber final : public TakeTranscriber {
public:
    Async<std::string> transcribe(std::vector<float> samples) override
    {
        sampleCounts.push_back(samples.size());
        if (gate) {
            auto waiting = *gate;
            co_await waiting.next();
        }
        if (failure) {
            std::rethrow_exception(failure);
        }
        co_return transcript;
    }

    std::string transcript;
    std::exception_ptr failure;
    std::optional<AsyncStream<bool>> gate;
    std::vector<std::size_t> sampleCounts;
};

} // namespace tessary
