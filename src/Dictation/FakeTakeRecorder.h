#pragma once

#include "Dictation/TakeRecorder.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

// A scripted take recorder for tests: records the calls it gets, throws the failures it is given, and
// holds stop() until the test releases it when a stop gate is set. Main thread only.
class FakeTakeRecorder final : public TakeRecorder {
public:
    Async<void> warmUp() override;
    Async<void> start() override;
    Async<std::vector<float>> stop() override;
    Async<void> cancel() override;
    Async<bool> didHitMaxLength() override;
    Async<double> lastStartLatency() override;
    AsyncStream<RecorderTerminationReason> terminations() override;

    // Script.
    std::exception_ptr warmUpFailure;
    std::exception_ptr startFailure;
    std::exception_ptr stopFailure;
    std::vector<float> samples;
    bool hitMaxLength = false;
    double startLatency = 0;
    // While set, stop() waits for one value sent on it.
    std::optional<AsyncStream<bool>> stopGate;
    // The stream terminations() hands out.
    AsyncStream<RecorderTerminationReason> terminationStream;

    // Observation: "warmUp", "start", "stop", "cancel" in call order (a stop is logged when it returns).
    std::vector<std::string> calls;
    int terminationSubscriptions = 0;
};

} // namespace tessary
