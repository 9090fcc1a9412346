#include "Data/StoreWriteQueue.h"

#include "Data/PersistenceLog.h"

#include <boost/asio/post.hpp>

#include <exception>

namespace tessary {

StoreWriteQueue::StoreWriteQueue(std::shared_ptr<PendingWrites> shared)
    : shared_(shared ? std::move(shared) : std::make_shared<PendingWrites>())
{
}

StoreWriteQueue::~StoreWriteQueue()
{
    waitUntilIdle();
}

void StoreWriteQueue::submit(Write write)
{
    own_->begin();
    shared_->begin();
    // The counts are held by the write itself: the queue may be gone the moment its own count ends.
    boost::asio::post(executor_.executor(), [own = own_, shared = shared_, write = std::move(write)] {
        try {
            write();
        } catch (const std::exception& error) {
            persistenceLog().notice("wordmere store write failed: {}", error.what());
        }
        shared->end();
        own->end();
    });
}

void StoreWriteQueue::waitUntilIdle()
{
    own_->waitUntilNone();
}

} // namespace tessary
