#include "Delivery/SegmentedModelDelivery.h"

#include "Delivery/LLMDownloadManager.h"
#include "Delivery/LiveModelDownload.h"
#include "Foundation/Logger.h"
#include "Foundation/MainExecutor.h"
#include "Foundation/Runtime.h"
#include "Foundation/Task.h"
#include "Platform/Http/UrlLoadingError.h"

#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>

#include <mutex>
#include <optional>
#include <utility>

namespace tessary {

namespace {

using SegmentError = SegmentedArtifactDownload::SegmentError;
using UrlCode = platform::UrlLoadingError::Code;

const Logger& segmentedDeliveryLog()
{
    static const Logger logger("wordmere", "models");
    return logger;
}

bool isStaleParts(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const SegmentError& error) {
        return error.kind() == SegmentError::Kind::staleParts;
    } catch (...) {
        return false;
    }
}

HttpGet::Request segmentedRequestOf(const platform::HttpRequest& request)
{
    return { request.url, request.idleTimeout, std::nullopt };
}

} // namespace

// What the work job and the handle share.
struct SegmentedModelDelivery::Shared {
    explicit Shared(Setup from)
        : setup(std::move(from))
    {
    }

    Setup setup;
    std::mutex mutex;
    bool deliveredTerminal = false;
    bool stopRequested = false;
    std::optional<ModelDeliveryHandle> liveFallback;
    Task<void> work;

    bool terminalDecided()
    {
        std::lock_guard lock(mutex);
        return deliveredTerminal;
    }
    void post(ModelDeliveryEvent event)
    {
        boost::asio::post(
            mainExecutor(), [handler = setup.event, event = std::move(event)] { handler(event); });
    }
    void postTerminal(ModelDeliveryEvent event)
    {
        {
            std::lock_guard lock(mutex);
            deliveredTerminal = true;
        }
        post(std::move(event));
    }
};

ModelDeliveryHandle SegmentedModelDelivery::start(Setup setup)
{
    auto shared = std::make_shared<Shared>(std::move(setup));
    {
        std::lock_guard lock(shared->mutex);
        shared->work = spawn(Runtime::shared().poolExecutor(), work(shared));
    }
    return ModelDeliveryHandle(
        [shared](const ModelDeliveryHandle::Outcome& outcome) { stop(shared, outcome); });
}

Async<void> SegmentedModelDelivery::work(std::shared_ptr<Shared> shared)
{
    auto progress = [weak = std::weak_ptr<Shared>(shared)](std::int64_t written, std::int64_t expected) {
        auto alive = weak.lock();
        if (!alive || alive->terminalDecided()) {
            return;
        }
        boost::asio::post(mainExecutor(), [alive, written, expected] {
            if (!alive->terminalDecided()) {
                alive->setup.event({ ModelDeliveryEvent::Progress { written, expected } });
            }
        });
    };
    std::exception_ptr failure;
    try {
        auto archive = co_await shared->setup.downloader.fetch(segmentedRequestOf(shared->setup.request),
            shared->setup.totalBytes, shared->setup.scope, partsInFlight, partSize, progress);
        shared->postTerminal({ ModelDeliveryEvent::Finished { archive.url, rangedSuccessStatus } });
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    {
        std::lock_guard lock(shared->mutex);
        if (shared->stopRequested) {
            co_return;
        }
    }
    if (isStaleParts(failure)) {
        co_await startFallback(shared);
        co_return;
    }
    shared->postTerminal({ ModelDeliveryEvent::Failed { failureCopy(failure), std::nullopt } });
}

Async<void> SegmentedModelDelivery::startFallback(std::shared_ptr<Shared> shared)
{
    // From here the job ends only once the fallback exists, so a stop that waits for the job finds it.
    co_await boost::asio::this_coro::reset_cancellation_state(boost::asio::disable_cancellation());
    segmentedDeliveryLog().info(
        "segmented transport unusable (stale/unranged answers) \u2014 falling back to single-stream");
    // Taken out, since it runs once: a hook that reaches the handle would otherwise keep the delivery alive.
    if (auto starting = std::exchange(shared->setup.fallbackStarting, nullptr)) {
        starting();
    }
    // Named and moved: GCC 12 copies a capturing lambda prvalue into a coroutine's frame bitwise.
    auto startStream = [shared] {
        auto handle = LiveModelDownload::start({ shared->setup.client, shared->setup.request, std::nullopt,
            shared->setup.event, shared->setup.archiveFolder });
        std::lock_guard lock(shared->mutex);
        shared->liveFallback = handle;
    };
    co_await onMain(std::move(startStream));
}

void SegmentedModelDelivery::stop(
    const std::shared_ptr<Shared>& shared, const ModelDeliveryHandle::Outcome& outcome)
{
    std::unique_lock lock(shared->mutex);
    if (shared->liveFallback) {
        auto fallback = *shared->liveFallback;
        lock.unlock();
        fallback.suspend(outcome);
        return;
    }
    if (shared->deliveredTerminal) {
        lock.unlock();
        outcome(ModelDeliverySuspension::terminalEventPending());
        return;
    }
    shared->stopRequested = true;
    auto job = shared->work;
    lock.unlock();
    job.cancel();
    spawn(mainExecutor(), answerAfterWork(shared, outcome));
}

Async<void> SegmentedModelDelivery::answerAfterWork(
    std::shared_ptr<Shared> shared, ModelDeliveryHandle::Outcome outcome)
{
    co_await shared->work.join();
    std::unique_lock lock(shared->mutex);
    if (shared->liveFallback) {
        auto fallback = *shared->liveFallback;
        lock.unlock();
        fallback.suspend(outcome);
        co_return;
    }
    bool terminal = shared->deliveredTerminal;
    lock.unlock();
    outcome(
        terminal ? ModelDeliverySuspension::terminalEventPending() : ModelDeliverySuspension::suspended());
}

std::string SegmentedModelDelivery::failureCopy(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const platform::UrlLoadingError& failure) {
        switch (failure.code()) {
        case UrlCode::timedOut:
            return "Connection timed out \u2014 press Retry to resume the download";
        case UrlCode::networkConnectionLost:
        case UrlCode::notConnectedToInternet:
        case UrlCode::cannotConnectToHost:
        case UrlCode::cannotFindHost:
        case UrlCode::dnsLookupFailed:
            return "Connection interrupted \u2014 press Retry to resume the download";
        default:
            return failure.what();
        }
    } catch (const SegmentError& failure) {
        if (failure.kind() == SegmentError::Kind::badStatus) {
            return LLMDownloadManager::failureMessage(failure.status());
        }
        if (failure.kind() == SegmentError::Kind::shortRead) {
            return "Connection interrupted \u2014 press Retry to continue where it stopped";
        }
        return failure.what();
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "The download failed";
    }
}

} // namespace tessary
