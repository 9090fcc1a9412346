#pragma once

#include "Foundation/Async.h"

#include <string>
#include <vector>

namespace tessary {

// Speech recognition of one take.
class TakeTranscriber {
public:
    virtual ~TakeTranscriber() = default;

    // The transcript of 16 kHz mono samples, trimmed; empty for fewer than 1,600 samples. Throws when the
    // model is not available or recognition fails.
    virtual Async<std::string> transcribe(std::vector<float> samples) = 0;
};

} // namespace tessary
