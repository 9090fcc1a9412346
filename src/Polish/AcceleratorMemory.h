#pragma once

#include "Foundation/Async.h"
#include "Polish/WiredMemoryTicket.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace tessary {

// The memory controls of the model runtime: the limit of its buffer cache, clearing that cache, the device's
// recommended working set and the process-wide manager of wired-memory reservations. Models run on the CPU
// here: there is no device working set (0 unless given), nothing is pinned, and a reservation is granted at
// its size. Every call is recorded. Safe from any thread.
class AcceleratorMemory {
public:
    explicit AcceleratorMemory(std::uint64_t recommendedWorkingSetBytes = 0);

    // The process-wide instance.
    static AcceleratorMemory& shared();

    void setCacheLimit(std::uint64_t bytes);
    void clearCache();
    std::uint64_t recommendedWorkingSetBytes() const;
    void setRecommendedWorkingSetBytes(std::uint64_t bytes);

    // Starts a reservation and returns the wired limit then in force, in bytes.
    Async<std::int64_t> startReservation(WiredMemoryTicket ticket);
    // Ends a started reservation; unknown tickets are ignored.
    Async<void> endReservation(WiredMemoryTicket ticket);

    // Every limit set, oldest first.
    std::vector<std::uint64_t> cacheLimits() const;
    int cacheClearCount() const;
    // The reservations started and not yet ended, oldest first.
    std::vector<WiredMemoryTicket> activeReservations() const;
    // Every reservation ever started, oldest first.
    std::vector<WiredMemoryTicket> startedReservations() const;

private:
    mutable std::mutex mutex_;
    std::uint64_t workingSet_;
    std::vector<std::uint64_t> cacheLimits_;
    int cacheClears_ = 0;
    std::vector<WiredMemoryTicket> active_;
    std::vector<WiredMemoryTicket> started_;
};

} // namespace tessary
