#pragma once

#include "Audio/RecorderTerminationReason.h"
#include "Foundation/Async.h"
#include "Foundation/AsyncStream.h"

#include <vector>

namespace tessary {

// The recorder as the dictation coordinator drives it: one take at a time, every call awaited. The
// coordinator serialises its calls itself.
class TakeRecorder {
public:
    virtual ~TakeRecorder() = default;

    // Confirms microphone access, asking when undecided; throws when access is not granted.
    virtual Async<void> warmUp() = 0;
    // Begins a take; throws when the recorder cannot run.
    virtual Async<void> start() = 0;
    // Ends the take and hands its 16 kHz mono samples over; a throw means no samples.
    virtual Async<std::vector<float>> stop() = 0;
    // Ends any take and discards its samples.
    virtual Async<void> cancel() = 0;
    // The last stopped take reached the sample limit.
    virtual Async<bool> didHitMaxLength() = 0;
    // Seconds from the start request of the last take to the microphone running.
    virtual Async<double> lastStartLatency() = 0;
    // Each time the recorder ends a take by itself; buffered without limit, one consumer.
    virtual AsyncStream<RecorderTerminationReason> terminations() = 0;
};

} // namespace tessary
