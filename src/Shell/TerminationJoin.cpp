#include "Shell/TerminationJoin.h"

#include "Foundation/CancellationCheck.h"
#include "Foundation/ExceptionText.h"
#include "Foundation/MainExecutor.h"

#include <exception>
#include <utility>

namespace tessary {

TerminationJoin::TerminationJoin(
    std::vector<std::function<void()>> flushPendingSaves, Completion reply, Clock& clock)
    : flushPendingSaves_(std::move(flushPendingSaves))
    , reply_(std::move(reply))
    , clock_(clock)
{
}

TerminationJoin::~TerminationJoin()
{
    *self_ = nullptr;
    for (auto& task : tasks_) {
        task.cancel();
    }
}

void TerminationJoin::bindServices(ServiceParticipants services)
{
    services_ = std::move(services);
}

TerminationJoin::Answer TerminationJoin::shouldTerminate()
{
    flush();
    if (preparing_) {
        return Answer::terminateLater;
    }
    if (!services_) {
        return Answer::terminateNow;
    }
    startJoin();
    return Answer::terminateLater;
}

void TerminationJoin::flush()
{
    if (services_) {
        services_->finishPasteTransaction();
        services_->flushDictation();
    }
    for (const auto& flushPendingSave : flushPendingSaves_) {
        flushPendingSave();
    }
}

void TerminationJoin::startJoin()
{
    const auto& services = *services_;
    bool joinDownloads = services.tierDownloadsBusy() || services.speechModelDownloading()
        || services.speechModelWarmUps() > 0;
    auto run = std::make_shared<Run>();
    run->pending = joinDownloads ? 3 : 1;
    // Set for every join, not only when downloads are joined: a second request during any join must find
    // the running one instead of starting another and replying twice.
    preparing_ = true;
    inFlight_ = true;

    std::weak_ptr<TerminationJoin*> self = self_;
    tasks_.push_back(spawn(mainExecutor(), [self, run, &clock = clock_]() -> Async<void> {
        co_await clock.sleepFor(ceiling);
        if (auto alive = self.lock(); alive && *alive) {
            (*alive)->replyOnce(run, std::string(ceilingMessage));
        }
    }));
    tasks_.push_back(
        spawn(mainExecutor(), [drain = services.drainRecordings, arrive = arrival(run)]() -> Async<void> {
            try {
                co_await drain();
            } catch (const CancellationError&) {
                throw;
            } catch (const std::exception&) {
                Logger("wordmere", "dictation")
                    .error("recording queue not drained before quitting: {}",
                        exceptionText(std::current_exception()));
            }
            arrive();
        }));
    if (!joinDownloads) {
        return;
    }
    services.prepareTierDownloads(arrival(run));
    services.prepareSpeechModel(arrival(run));
}

TerminationJoin::Completion TerminationJoin::arrival(const std::shared_ptr<Run>& run)
{
    std::weak_ptr<TerminationJoin*> self = self_;
    return [self, run] {
        auto alive = self.lock();
        if (!alive || !*alive || run->pending <= 0) {
            return;
        }
        if (--run->pending == 0) {
            (*alive)->replyOnce(run, std::nullopt);
        }
    };
}

void TerminationJoin::replyOnce(const std::shared_ptr<Run>& run, const std::optional<std::string>& message)
{
    if (run->replied) {
        return;
    }
    run->replied = true;
    if (message) {
        log_.error("{}", *message);
    }
    preparing_ = false;
    inFlight_ = false;
    reply_();
}

} // namespace tessary
