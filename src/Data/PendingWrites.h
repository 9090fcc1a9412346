#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace tessary {

// A count of writes handed to a background queue and not yet finished, with a wait for none to be left.
// Callable from any thread.
class PendingWrites {
public:
    void begin();
    void end();
    // Returns once every write begun before or during the wait has ended.
    void waitUntilNone();

private:
    std::mutex mutex_;
    std::condition_variable finished_;
    std::size_t count_ = 0;
};

} // namespace tessary
