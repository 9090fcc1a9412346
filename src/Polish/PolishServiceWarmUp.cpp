#include "Foundation/ExceptionText.h"
#include "Foundation/MainExecutor.h"
#include "Polish/PolishPrompts.h"
#include "Polish/PolishService.h"

namespace tessary {

namespace {

// The step's result once it has ended; a cancellation of the waiting task does not cut the wait short.
Async<bool> warmUpStepResult(Task<bool> step)
{
    while (!step.isFinished()) {
        try {
            co_await step.join();
        } catch (const CancellationError&) {
        }
    }
    co_return step.get();
}

} // namespace

Async<bool> PolishService::warmActiveTier(std::optional<std::string> prewarmMode, bool background)
{
    auto tier = activeTier_;
    co_await lock_.acquire();
    co_return co_await warmLocked(std::move(tier), std::move(prewarmMode), background);
}

Async<bool> PolishService::warmLocked(
    std::string tier, std::optional<std::string> prewarmMode, bool background)
{
    EngineLock::Held held(lock_);
    auto directory = deployedDirectory(tier);
    if (!directory) {
        co_return false;
    }
    std::exception_ptr failure;
    try {
        auto revision = installedVersion(tier);
        co_await engine_->load(tier, *directory, revision);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (activeTier_ == tier) {
            activeTierResidentHint_ = false;
        }
        log_.error("polish: warm FAILED tier={}: {}", activeTier_, exceptionText(failure));
        co_return false;
    }
    if (!prewarmMode) {
        if (activeTier_ == tier) {
            activeTierResidentHint_ = true;
        }
        co_return true;
    }
    auto start = clock_->now();
    auto ready = co_await engine_->prewarmPrefix(*prewarmMode, background);
    log_.info("polish: prefix preparation tier={} mode={} ready={} ms={}", tier, *prewarmMode, ready,
        long(millisecondsSince(start)));
    if (ready && activeTier_ == tier) {
        preparedModes_.insert(*prewarmMode);
        activeTierResidentHint_ = true;
    }
    co_return ready;
}

void PolishService::scheduleBackgroundModes(Seconds after)
{
    cancelBackgroundSchedule();
    backgroundModesWarming_ = false;
    backgroundWarmID_ = QUuid::createUuid();
    backgroundWarmTask_ = spawn(mainExecutor(),
        runBackgroundSchedule(weak_from_this(), backgroundWarmID_, backgroundModeOrder_, after));
}

void PolishService::prepareModesInBackground(const std::string& primary, bool includeDictationModes)
{
    if (includeDictationModes) {
        backgroundModeOrder_ = { primary };
        for (const auto& mode : PolishPrompts::preparedModes()) {
            if (mode != primary) {
                backgroundModeOrder_.push_back(mode);
            }
        }
    } else {
        backgroundModeOrder_ = { std::string(PolishPrompts::selectionPolishMode) };
    }
    scheduleBackgroundModes(Seconds(0));
}

void PolishService::cancelBackgroundSchedule()
{
    backgroundWarmTask_.cancel();
}

void PolishService::endBackgroundSchedule(const QUuid& id)
{
    if (backgroundWarmID_ == id) {
        backgroundWarmTask_ = Task<void>();
        backgroundModesWarming_ = false;
    }
}

Async<void> PolishService::runBackgroundSchedule(
    std::weak_ptr<PolishService> weak, QUuid id, std::vector<std::string> order, Seconds delay)
{
    // Ends the schedule on every way out, a cancelled sleep included, unless a newer one has replaced it.
    struct Ending {
        std::weak_ptr<PolishService> service;
        QUuid id;
        ~Ending()
        {
            if (auto self = service.lock()) {
                self->endBackgroundSchedule(id);
            }
        }
    } ending { weak, id };

    std::shared_ptr<Clock> clock;
    if (auto self = weak.lock()) {
        clock = self->clock_;
    } else {
        co_return;
    }
    if (delay > Seconds(0)) {
        auto sleep = std::chrono::duration_cast<std::chrono::nanoseconds>(delay);
        co_await clock->sleepFor(sleep);
    }
    for (const auto& mode : order) {
        if (co_await isCancelled()) {
            co_return;
        }
        auto self = weak.lock();
        if (!self) {
            co_return;
        }
        // A replaced schedule is always cancelled, though the cancellation may not have arrived yet.
        if (self->backgroundWarmID_ != id) {
            co_return;
        }
        if (self->preparedModes_.contains(mode)) {
            continue;
        }
        self->backgroundModesWarming_ = true;
        // The step is the warm-up of the active tier. Once it holds the lock it runs to its end in a task of
        // its own, even when the schedule is cancelled meanwhile.
        auto tier = self->activeTier_;
        co_await self->lock_.acquire();
        auto step
            = spawn(mainExecutor(), [self, tier, mode]() { return self->warmLocked(tier, mode, true); });
        auto ready = co_await warmUpStepResult(step);
        if (self->backgroundWarmID_ == id) {
            self->backgroundModesWarming_ = false;
        }
        if (!ready || co_await isCancelled()) {
            co_return;
        }
    }
}

} // namespace tessary
