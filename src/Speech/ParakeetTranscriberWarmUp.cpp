// The preparation of the speech model: warmUp() with its engine steps, attempts and progress bookkeeping.
#include "Delivery/ModelPaths.h"
#include "Foundation/ByteCountLabel.h"
#include "Foundation/CancellationCheck.h"
#include "Foundation/ExceptionText.h"
#include "Foundation/Runtime.h"
#include "Speech/ParakeetModelLoader.h"
#include "Speech/ParakeetTranscriber.h"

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
constexpr double gateCeiling = 0.95;
constexpr auto diskPollPeriod = 400ms;

// The bytes of every file below the folder; what cannot be read counts nothing.
std::int64_t folderBytes(const std::filesystem::path& folder)
{
    std::int64_t total = 0;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code size;
        if (it->is_regular_file(size)) {
            auto bytes = it->file_size(size);
            total += size ? 0 : std::int64_t(bytes);
        }
    }
    return total;
}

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

Async<void> ParakeetTranscriber::download()
{
    auto work = [self = shared_from_this()]() -> Async<void> {
        // The embedded model keeps transcribing while the served one is fetched; its worker is stopped only
        // once the new model is in place.
        if (self->runsEmbeddedModel() && co_await self->replaceEmbeddedModel()) {
            co_await self->unloadHere();
        }
        co_await self->warmUpHere();
    };
    co_await enter(executor_, std::move(work));
}

Async<bool> ParakeetTranscriber::replaceEmbeddedModel()
{
    std::exception_ptr failure;
    replacingModel_ = true;
    loadStatus_ = preparingStatus;
    publishProgress();
    try {
        co_await fetchWorkerModel(loadGeneration_);
    } catch (...) {
        failure = std::current_exception();
    }
    replacingModel_ = false;
    loadStatus_.clear();
    loadProgress_ = 0;
    loadCompletedBytes_ = 0;
    loadTotalBytes_ = 0;
    const bool replaced = !failure && !runsEmbeddedModel();
    if (!replaced) {
        // The embedded model is still on disk and, when it was loaded, still runs.
        publish(Phase::ready());
    }
    if (failure && isCancellation(failure)) {
        std::rethrow_exception(failure);
    }
    if (failure) {
        log_.notice("parakeet: the served speech model could not be had ({}); the embedded model stays",
            exceptionText(failure));
    }
    co_return replaced;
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
            co_await fetchWorkerModel(generation);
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

Async<void> ParakeetTranscriber::fetchWorkerModel(std::uint64_t generation)
{
    auto manifest = co_await gate_.fetchRemoteManifest();
    if (!manifest.parakeetGGUF) {
        throw EngineError::modelLoadFailed("The Q6 speech download is not available yet");
    }
    loadStatus_ = downloadingStatus;
    loadTotalBytes_ = manifest.parakeetGGUF->bytes;
    auto folder = ModelPaths::root(build_) / GGUFParakeetWorker::modelFolderName;
    co_await ParakeetFetcher::fetch(*manifest.parakeetGGUF, "parakeet-gguf", folder, resumeStore_,
        gateProgress(), { gate_, downloader_, clock_ });
    if (isSuperseded(generation)) {
        throw CancellationError();
    }
    if (!isBundleInstalled()) {
        throw EngineError::modelLoadFailed("Speech download did not contain the Q6 model");
    }
    loadStatus_ = preparingStatus;
}

void ParakeetTranscriber::failWorkerLoad(const std::exception_ptr& error)
{
    if (isCancellation(error)) {
        cancelLoad();
        std::rethrow_exception(error);
    }
    // A failure that is already the transcriber's own error keeps its text rather than gaining a second
    // "Parakeet model load failed: " in front.
    try {
        std::rethrow_exception(error);
    } catch (const EngineError& failure) {
        state_ = State::failedWith(failure.text());
        loadStatus_.clear();
        publish(Phase::failed("Couldn't prepare the speech model"));
        throw;
    } catch (...) {
    }
    auto description = exceptionText(error);
    state_ = State::failedWith(description);
    loadStatus_.clear();
    publish(Phase::failed("Couldn't prepare the speech model"));
    throw EngineError::modelLoadFailed(description);
}

Async<bool> ParakeetTranscriber::fetchRuntimeModel(std::uint64_t generation)
{
    std::exception_ptr failure;
    try {
        auto manifest = co_await gate_.fetchRemoteManifest();
        if (!manifest.parakeet) {
            log_.notice("parakeet: no gate manifest entry \u2014 using HuggingFace path");
            co_return false;
        }
        loadStatus_ = downloadingStatus;
        loadTotalBytes_ = manifest.parakeet->bytes;
        co_await ParakeetFetcher::fetch(*manifest.parakeet, "parakeet", bundleDir_, resumeStore_,
            gateProgress(), { gate_, downloader_, clock_ });
        log_.notice("parakeet: served by GATE path ({})", manifest.parakeet->version);
        loadStatus_ = compilingStatus;
        loadProgress_ = std::max(loadProgress_, progressCeiling);
        loadCompletedBytes_ = expectedModelBytes;
        loadTotalBytes_ = expectedModelBytes;
        cancelDiskPoll();
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (isSuperseded(generation)) {
        throw CancellationError();
    }
    if (isCancellation(failure)) {
        cancelLoad();
        std::rethrow_exception(failure);
    }
    log_.error(
        "parakeet: gate path unusable ({}) \u2014 falling back to HUGGINGFACE path", exceptionText(failure));
    loadStatus_ = fallbackStatus;
    loadProgress_ = 0;
    loadCompletedBytes_ = 0;
    loadTotalBytes_ = expectedModelBytes;
    co_return false;
}

Async<void> ParakeetTranscriber::loadRuntimeEngine(std::uint64_t generation, Clock::TimePoint start)
{
    bool served = false;
    if (!isBundleInstalled()) {
        served = co_await fetchRuntimeModel(generation);
    }
    if (!served) {
        loadStatus_ = isBundleInstalled() ? loadingModelStatus : fallbackStatus;
        cancelDiskPoll();
        diskPollTask_ = startDiskProgressPoll();
    }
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
    auto description = exceptionText(error);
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

ParakeetFetcher::Progress ParakeetTranscriber::gateProgress()
{
    return [weak = weak_from_this()](std::int64_t done, std::int64_t total) {
        if (auto self = weak.lock()) {
            spawn(self->executor_, [self, done, total] { self->applyGateProgress(done, total); });
        }
    };
}

void ParakeetTranscriber::applyGateProgress(std::int64_t done, std::int64_t total)
{
    if (loadStatus_ != downloadingStatus) {
        return;
    }
    auto divisor = total < 2 ? 1 : total;
    loadCompletedBytes_ = done;
    loadTotalBytes_ = divisor;
    loadProgress_ = std::min(double(done) / double(divisor), gateCeiling);
    publishProgress();
}

Task<void> ParakeetTranscriber::startDiskProgressPoll()
{
    auto poll = [weak = weak_from_this(), folder = bundleDir_, temporary = downloader_.temporaryFolder(),
                    since = std::filesystem::file_time_type::clock::now(), &clock = clock_]() -> Async<void> {
        for (;;) {
            auto self = weak.lock();
            bool cancelled = co_await isCancelled();
            if (!self || cancelled) {
                co_return;
            }
            auto bytes
                = std::min(folderBytes(folder) + inFlightTempBytes(temporary, since), expectedModelBytes);
            auto update = [self, bytes] { self->applyDiskProgress(bytes); };
            co_await enter(self->executor_, std::move(update));
            self.reset();
            try {
                co_await clock.sleepFor(diskPollPeriod);
            } catch (const CancellationError&) {
            }
        }
    };
    return spawn(Runtime::shared().poolExecutor(), std::move(poll));
}

void ParakeetTranscriber::applyDiskProgress(std::int64_t bytes)
{
    // A poll result that arrives after the load ended (its task was cancelled meanwhile) changes nothing.
    if (state_.kind != State::Kind::loading) {
        return;
    }
    loadCompletedBytes_ = std::max(loadCompletedBytes_, bytes);
    loadProgress_
        = std::max(loadProgress_, std::min(double(bytes) / double(expectedModelBytes), progressCeiling));
    publishProgress();
}

std::int64_t ParakeetTranscriber::inFlightTempBytes(
    const std::filesystem::path& folder, std::filesystem::file_time_type since)
{
    std::int64_t total = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        auto name = entry.path().filename().string();
        if (!name.starts_with(SegmentedArtifactDownload::temporaryPrefix)) {
            continue;
        }
        std::error_code attribute;
        auto modified = entry.last_write_time(attribute);
        auto size = entry.file_size(attribute);
        if (!attribute && modified >= since) {
            total += std::int64_t(size);
        }
    }
    return total;
}

void ParakeetTranscriber::publishProgress()
{
    auto total = loadTotalBytes_ == 0 ? expectedModelBytes : loadTotalBytes_;
    std::string label = loadStatus_;
    if (loadStatus_ == downloadingStatus) {
        label = byteCountLabel(loadCompletedBytes_) + " of " + byteCountLabel(total);
    }
    auto phase = Phase::working(loadProgress_, label);
    if (replacingModel_) {
        status_.publishReplacement(std::move(phase));
        return;
    }
    publish(std::move(phase));
}

long ParakeetTranscriber::millisecondsSince(Clock::TimePoint start) const
{
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(clock_.now() - start).count());
}

} // namespace tessary
