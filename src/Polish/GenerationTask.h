#pragma once

#include "Foundation/AsyncStream.h"
#include "Foundation/Task.h"
#include "Polish/GenerationEvent.h"

#include <boost/asio/any_io_executor.hpp>

#include <functional>

namespace tessary {

// A running generation: its stream of events, which finishes when the generation has ended, and a handle that
// can be cancelled and awaited.
class GenerationTask {
public:
    using Producer = std::function<Async<void>(AsyncStream<GenerationEvent>)>;

    // Runs `producer` on `executor` as a task of its own; the stream finishes when the producer returns or
    // fails. A producer checks the task's cancellation and reports a cancelled stop.
    // A handle of no generation; only assigned over.
    GenerationTask() = default;

    static GenerationTask start(const boost::asio::any_io_executor& executor, Producer producer);

    const AsyncStream<GenerationEvent>& events() const { return events_; }
    void cancel() const { task_.cancel(); }
    bool isFinished() const { return task_.isFinished(); }
    // Waits until the generation has ended, whatever its outcome.
    Async<void> join() const { return task_.join(); }

private:
    GenerationTask(AsyncStream<GenerationEvent> events, Task<void> task);

    AsyncStream<GenerationEvent> events_;
    Task<void> task_;
};

} // namespace tessary
