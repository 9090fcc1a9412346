#pragma once

#include "Dictation/TakeTranscriber.h"

#include <cstddef>
#include <exception>
#include <string>
#include <vector>

namespace tessary {

// A scripted transcriber for tests: answers its transcript, or throws its failure, and keeps the sample
// counts it was given.
class FakeTakeTranscriber final : public TakeTranscriber {
public:
    Async<std::string> transcribe(std::vector<float> samples) override
    {
        sampleCounts.push_back(samples.size());
        if (failure) {
            std::rethrow_exception(failure);
        }
        co_return transcript;
    }

    std::string transcript;
    std::exception_ptr failure;
    std::vector<std::size_t> sampleCounts;
};

} // namespace tessary
