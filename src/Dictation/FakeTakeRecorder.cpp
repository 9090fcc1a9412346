#include "Dictation/FakeTakeRecorder.h"

namespace tessary {

Async<void> FakeTakeRecorder::warmUp()
{
    calls.push_back("warmUp");
    if (warmUpFailure) {
        std::rethrow_exception(warmUpFailure);
    }
    co_return;
}

Async<void> FakeTakeRecorder::start()
{
    calls.push_back("start");
    if (startFailure) {
        std::rethrow_exception(startFailure);
    }
    co_return;
}

Async<std::vector<float>> FakeTakeRecorder::stop()
{
    if (stopGate) {
        auto gate = *stopGate;
        co_await gate.next();
    }
    calls.push_back("stop");
    if (stopFailure) {
        std::rethrow_exception(stopFailure);
    }
    co_return samples;
}

Async<void> FakeTakeRecorder::cancel()
{
    calls.push_back("cancel");
    co_return;
}

Async<bool> FakeTakeRecorder::didHitMaxLength()
{
    co_return hitMaxLength;
}

Async<double> FakeTakeRecorder::lastStartLatency()
{
    co_return startLatency;
}

AsyncStream<RecorderTerminationReason> FakeTakeRecorder::terminations()
{
    ++terminationSubscriptions;
    return terminationStream;
}

} // namespace tessary
