#pragma once

#include "Data/PendingWrites.h"
#include "Foundation/SerialExecutor.h"

#include <functional>
#include <memory>

namespace tessary {

// The writes of one store, run off the main thread on a serial executor of the store's own: one at a time,
// in the order they were handed in, so a later snapshot never lands before an earlier one. Each write is
// also counted in the tracker the stores of a run share, so the quit path or a test can wait for all of them.
class StoreWriteQueue {
public:
    using Write = std::function<void()>;

    explicit StoreWriteQueue(std::shared_ptr<PendingWrites> shared);
    // Waits for the writes in flight: they use what their store owns.
    ~StoreWriteQueue();
    StoreWriteQueue(const StoreWriteQueue&) = delete;
    StoreWriteQueue& operator=(const StoreWriteQueue&) = delete;

    // Returns at once; the write runs after every write submitted before it.
    void submit(Write write);
    // Returns once every write submitted so far has run.
    void waitUntilIdle();

private:
    SerialExecutor executor_ { "store writes" };
    std::shared_ptr<PendingWrites> own_ = std::make_shared<PendingWrites>();
    std::shared_ptr<PendingWrites> shared_;
};

} // namespace tessary
