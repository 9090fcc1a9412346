#include "Polish/GenerationTask.h"

namespace tessary {

GenerationTask::GenerationTask(AsyncStream<GenerationEvent> events, Task<void> task)
    : events_(std::move(events))
    , task_(std::move(task))
{
}

GenerationTask GenerationTask::start(const boost::asio::any_io_executor& executor, Producer producer)
{
    AsyncStream<GenerationEvent> events;
    auto task = spawn(executor, [producer = std::move(producer), events]() -> Async<void> {
        struct Finisher {
            AsyncStream<GenerationEvent> stream;
            ~Finisher() { stream.finish(); }
        } finisher { events };
        co_await producer(events);
    });
    return GenerationTask(std::move(events), std::move(task));
}

} // namespace tessary
