// The preparation of the speech model: warmUp() with its engine steps, attempts and progress bookkeeping.
#include "Foundation/ByteCountLabel.h"
#include "System/ParakeetModelLoader.h"
#include "System/ParakeetTranscriber.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tessary {

namespace {

using Phase = SpeechModelStatus::Phase;
using namespace std::chrono_literals;

constexpr auto loadWaitStep = 100ms;
constexpr int attempts = 3;
constexpr double workerReadyTimeout = 90;
constexpr double workerResultTimeout = 55;
constexpr double progressCeiling = 0.99;

// The fraction of the runtime's download report, doubled, kept below the ceiling.
double downloadFraction(double reported)
{
    double fraction = 2;
    if (std::isnan(reported) || reported >= 1) {
        fraction = 2;
    } else if (reported < 0) {
        fraction = 0;
    } else {
        fraction = 2 * reported;
    }
    return std::min(fraction, progressCeiling);
}

} // namespace

Async<void> ParakeetTranscriber::warmUp()
{
    auto work = [self = shared_from_this()]() -> Async<void> { co_await self->warmUpHere(); };
    co_await enter(executor_, std::move(work));
}

Async<void> ParakeetTranscriber::warmUpHere()
{
    if (state_.kind == State::Kind::ready) {
        co_return;
    }
    if (state_.kind == State::Kind::loading) {
        co_await waitForRunningLoad();
        co_return;
    }
    auto generation = ++loadGeneration_;
    auto start = clock_.now();
    state_ = State { State::Kind::loading };
    loadProgress_ = 0;
    loadStatus_ = preparingStatus;
    loadCompletedBytes_ = 0;
    loadTotalBytes_ = expectedModelBytes;
    bool worker = useGGUFPrototype();
    publish(
        !worker && isBundleInstalled() ? Phase::ready() : Phase::working(0, std::string(preparingStatus)));
    if (worker) {
        co_await loadWorkerEngine(generation, start);
    } else {
        co_await loadRuntimeEngine(generation, start);
    }
}

Async<void> ParakeetTranscriber::waitForRunningLoad()
{
    while (state_.kind == State::Kind::loading) {
        co_await clock_.sleepFor(loadWaitStep);
    }
    co_await checkCancellation();
    switch (state_.kind) {
    case State::Kind::ready:
        co_return;
    case State::Kind::failed:
        throw EngineError::modelLoadFailed(state_.failure);
    case State::Kind::unloaded:
    case State::Kind::loading:
        throw EngineError::modelLoadFailed("Model load was interrupted");
    }
}

Async<void> ParakeetTranscriber::loadWorkerEngine(std::uint64_t generation, Clock::TimePoint start)
{
    std::shared_ptr<GGUFParakeetWorker> worker;
    std::exception_ptr failure;
    try {
        if (!isBundleInstalled()) {
            throw EngineError::modelLoadFailed("The Q6 speech download is not available yet");
        }
        worker = std::make_shared<GGUFParakeetWorker>(
            std::nullopt, workerExecutable_, workerReadyTimeout, workerResultTimeout, build_, clock_);
        co_await worker->prepare();
    } catch (...) {
        failure = std::current_exception();
    }
    // A newer load or an unload owns the fields and the status now: stop only the worker this load started.
    if (isSuperseded(generation)) {
        if (worker) {
            co_await worker->stop();
        }
        throw CancellationError();
    }
    if (failure) {
        if (worker) {
            co_await worker->stop();
        }
        failWorkerLoad(failure);
    }
    ggufWorker_ = worker;
    loadProgress_ = 1.0;
    loadStatus_.clear();
    state_ = State { State::Kind::ready };
    log_.notice("parakeet: GGUF ready totalMs={}", millisecondsSince(start));
    publish(Phase::ready());
}

void ParakeetTranscriber::failWorkerLoad(const std::exception_ptr& error)
{
    if (isCancellation(error)) {
        cancelLoad();
        std::rethrow_exception(error);
    }
    auto description = describe(error);
    state_ = State::failedWith(description);
    loadStatus_.clear();
    publish(Phase::failed("Couldn't prepare the speech model"));
    throw EngineError::modelLoadFailed(description);
}

Async<void> ParakeetTranscriber::loadRuntimeEngine(std::uint64_t generation, Clock::TimePoint start)
{
    loadStatus_ = isBundleInstalled() ? loadingModelStatus : fallbackStatus;
    std::exception_ptr lastError;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        try {
            co_await runtimeAttempt(generation, start);
            co_return;
        } catch (...) {
            lastError = std::current_exception();
        }
        if (isSuperseded(generation)) {
            throw CancellationError();
        }
        if (isCancellation(lastError)) {
            cancelLoad();
            std::rethrow_exception(lastError);
        }
        if (attempt == attempts) {
            break;
        }
        bool pauseCancelled = false;
        try {
            co_await clock_.sleepFor(attempt == 1 ? 1s : 2s);
        } catch (const CancellationError&) {
            pauseCancelled = true;
        }
        if (pauseCancelled) {
            if (!isSuperseded(generation)) {
                cancelLoad();
            }
            throw CancellationError();
        }
    }
    failRuntimeLoad(lastError);
}

Async<void> ParakeetTranscriber::runtimeAttempt(std::uint64_t generation, Clock::TimePoint start)
{
    if (!runtimeBundleInstalled()) {
        platform::SpeechRuntime::ProgressHandler progress
            = [weak = weak_from_this()](const platform::SpeechDownloadReport& report) {
                  if (auto self = weak.lock()) {
                      spawn(self->executor_, [self, report] { self->updateProgress(report); });
                  }
              };
        co_await runtime_.downloadModels(bundleDir_, false, platform::SpeechModelSet::Version::v3,
            platform::SpeechRuntime::EncoderPrecision::int8, std::move(progress));
    }
    co_await checkCancellation();
    if (isSuperseded(generation)) {
        throw CancellationError();
    }
    loadStatus_ = loadingModelStatus;
    auto models = co_await ParakeetModelLoader::load(runtime_, bundleDir_, platform::ComputeUnits::cpuAndGPU);
    auto manager = runtime_.createManager(std::move(models));
    co_await ParakeetModelLoader::preparePrediction(runtime_, *manager);
    co_await checkCancellation();
    if (isSuperseded(generation)) {
        throw CancellationError();
    }
    cancelDiskPoll();
    asrManager_ = manager;
    loadProgress_ = 1.0;
    loadStatus_.clear();
    loadCompletedBytes_ = expectedModelBytes;
    state_ = State { State::Kind::ready };
    log_.notice("parakeet: ready local load totalMs={}", millisecondsSince(start));
    publish(Phase::ready());
}

void ParakeetTranscriber::failRuntimeLoad(const std::exception_ptr& error)
{
    auto description = describe(error);
    cancelDiskPoll();
    state_ = State::failedWith(description);
    loadProgress_ = 0;
    loadStatus_.clear();
    loadCompletedBytes_ = 0;
    loadTotalBytes_ = 0;
    if (isBundleInstalled()) {
        publish(Phase::failed("Couldn't prepare the speech model \u2014 press Retry"));
        throw EngineError::modelLoadFailed("Failed after 3 attempts: " + description);
    }
    publish(Phase::failed("Couldn't download the speech model \u2014 press Retry"));
    throw EngineError::modelDownloadFailed(
        "Parakeet v3 could not be downloaded after 3 attempts: " + description);
}

void ParakeetTranscriber::updateProgress(const platform::SpeechDownloadReport& report)
{
    using ReportPhase = platform::SpeechDownloadReport::Phase;
    switch (report.phase) {
    case ReportPhase::downloading: {
        auto fraction = downloadFraction(report.fraction);
        loadProgress_ = std::max(loadProgress_, fraction);
        loadCompletedBytes_
            = std::max(loadCompletedBytes_, std::int64_t(fraction * double(expectedModelBytes)));
        loadStatus_ = downloadingStatus;
        break;
    }
    case ReportPhase::compiling:
        loadProgress_ = std::max(loadProgress_, progressCeiling);
        loadCompletedBytes_ = std::max(loadCompletedBytes_, expectedModelBytes);
        loadStatus_ = compilingStatus;
        break;
    case ReportPhase::listing:
        loadStatus_ = preparingStatus;
        break;
    }
    publishProgress();
}

void ParakeetTranscriber::publishProgress()
{
    auto total = loadTotalBytes_ == 0 ? expectedModelBytes : loadTotalBytes_;
    std::string label = loadStatus_;
    if (loadStatus_ == downloadingStatus) {
        label = byteCountLabel(loadCompletedBytes_) + " of " + byteCountLabel(total);
    }
    publish(Phase::working(loadProgress_, label));
}

long ParakeetTranscriber::millisecondsSince(Clock::TimePoint start) const
{
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(clock_.now() - start).count());
}

} // namespace tessary
