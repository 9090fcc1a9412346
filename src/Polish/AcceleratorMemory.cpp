#include "Polish/AcceleratorMemory.h"

#include <algorithm>
#include <limits>

namespace tessary {

AcceleratorMemory::AcceleratorMemory(std::uint64_t recommendedWorkingSetBytes)
    : workingSet_(recommendedWorkingSetBytes)
{
}

AcceleratorMemory& AcceleratorMemory::shared()
{
    static AcceleratorMemory memory;
    return memory;
}

void AcceleratorMemory::setCacheLimit(std::uint64_t bytes)
{
    std::lock_guard lock(mutex_);
    cacheLimits_.push_back(bytes);
}

void AcceleratorMemory::clearCache()
{
    std::lock_guard lock(mutex_);
    ++cacheClears_;
}

std::uint64_t AcceleratorMemory::recommendedWorkingSetBytes() const
{
    std::lock_guard lock(mutex_);
    return workingSet_;
}

void AcceleratorMemory::setRecommendedWorkingSetBytes(std::uint64_t bytes)
{
    std::lock_guard lock(mutex_);
    workingSet_ = bytes;
}

Async<std::int64_t> AcceleratorMemory::startReservation(WiredMemoryTicket ticket)
{
    std::uint64_t limit = 0;
    {
        std::lock_guard lock(mutex_);
        active_.push_back(ticket);
        started_.push_back(ticket);
        for (const auto& reservation : active_) {
            limit += reservation.size;
        }
    }
    co_return std::int64_t(std::min<std::uint64_t>(limit, std::numeric_limits<std::int64_t>::max()));
}

Async<void> AcceleratorMemory::endReservation(WiredMemoryTicket ticket)
{
    std::lock_guard lock(mutex_);
    auto found = std::find(active_.begin(), active_.end(), ticket);
    if (found != active_.end()) {
        active_.erase(found);
    }
    co_return;
}

std::vector<std::uint64_t> AcceleratorMemory::cacheLimits() const
{
    std::lock_guard lock(mutex_);
    return cacheLimits_;
}

int AcceleratorMemory::cacheClearCount() const
{
    std::lock_guard lock(mutex_);
    return cacheClears_;
}

std::vector<WiredMemoryTicket> AcceleratorMemory::activeReservations() const
{
    std::lock_guard lock(mutex_);
    return active_;
}

std::vector<WiredMemoryTicket> AcceleratorMemory::startedReservations() const
{
    std::lock_guard lock(mutex_);
    return started_;
}

} // namespace tessary
