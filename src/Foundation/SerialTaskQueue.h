#pragma once

#include "Foundation/Task.h"

#include <functional>
#include <optional>

namespace tessary {

// Runs asynchronous main-thread operations strictly one after another, in the order they were handed in,
// without making the caller wait. Each task waits for its predecessor, so the chain of tasks is the queue.
class SerialTaskQueue {
public:
    using Operation = std::function<Async<void>()>;

    // Called on the main thread; returns at once.
    void enqueue(Operation operation);

private:
    std::optional<Task<void>> tail_;
};

} // namespace tessary
