#pragma once

#include "Foundation/Async.h"

namespace tessary {

// The speech model's warm-up that every take awaits: makes the model present (downloading it when
// missing), loaded and warm.
class SpeechWarmUp {
public:
    virtual ~SpeechWarmUp() = default;

    // Returns once the model is ready; throws the recogniser's error otherwise.
    virtual Async<void> warmUpForUse() = 0;
};

} // namespace tessary
