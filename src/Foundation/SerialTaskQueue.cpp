#include "Foundation/SerialTaskQueue.h"

namespace tessary {

void SerialTaskQueue::enqueue(Operation operation)
{
    auto predecessor = tail_;
    tail_ = spawn(mainExecutor(), [predecessor, operation = std::move(operation)]() -> Async<void> {
        if (predecessor) {
            co_await predecessor->join();
        }
        co_await operation();
    });
}

} // namespace tessary
