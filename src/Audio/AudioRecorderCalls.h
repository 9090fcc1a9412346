#pragma once

#include "Audio/AudioFormatConverter.h"
#include "Audio/AudioRecorder.h"
#include "Foundation/Async.h"
#include "support/MainLoop.h"

#include <memory>
#include <utility>
#include <vector>

namespace tessary::testing {

// The recorder's operations as blocking calls for a test fixture: each runs as a main-thread task until it
// is done. The fixture creates `recorder` and calls teardown() when its test ends.
class AudioRecorderCalls {
protected:
    template <typename Work> static auto run(Work work) { return runOnMain(std::move(work)); }

    void warmUp()
    {
        run([&]() -> Async<void> { co_await recorder->warmUp(); });
    }
    void start()
    {
        run([&]() -> Async<void> { co_await recorder->start(); });
    }
    std::vector<float> stop()
    {
        return run([&]() -> Async<std::vector<float>> { co_return co_await recorder->stop(); });
    }
    // Ends every take and lets the recorder go before the fixture's platform does; forgets the live input's
    // conversion state, so the next test starts clean.
    void teardown()
    {
        run([&]() -> Async<void> { co_await recorder->teardown(); });
        recorder.reset();
        AudioFormatConverter::discard(AudioFormatConverter::liveInput);
    }

    std::shared_ptr<AudioRecorder> recorder;
};

} // namespace tessary::testing
