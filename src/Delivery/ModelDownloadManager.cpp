#include "Delivery/ModelDownloadManager.h"

#include "Foundation/ByteCountLabel.h"
#include "Foundation/CancellationCheck.h"
#include "Foundation/MainExecutor.h"

#include <utility>

namespace tessary {

namespace {

constexpr const char* connectingCaption = "Connecting to model server\u2026";

std::string descriptionOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return {};
    }
}

} // namespace

ModelDownloadManager::LocalWarmUpScope::LocalWarmUpScope(ModelDownloadManager& manager)
    : manager_(&manager)
{
    ++manager.activeLocalWarmUps_;
}

ModelDownloadManager::LocalWarmUpScope::~LocalWarmUpScope()
{
    if (manager_) {
        --manager_->activeLocalWarmUps_;
        manager_->completeTerminationIfPossible();
    }
}

ModelDownloadManager::ModelDownloadManager(std::shared_ptr<SpeechModelProvider> transcriber,
    SegmentedArtifactDownload downloader, SpeechModelStatus& status, Clock& clock, QObject* parent)
    : QObject(parent)
    , transcriber_(std::move(transcriber))
    , downloader_(std::move(downloader))
    , status_(status)
    , clock_(clock)
{
}

ModelDownloadManager::~ModelDownloadManager()
{
    for (auto* task : { &pollTask_, &downloadTask_, &watchdogTask_ }) {
        if (*task) {
            (*task)->cancel();
        }
    }
}

void ModelDownloadManager::startDownload(Action onSuccess)
{
    if (isDownloading_ || discardWhenStopped_) {
        return;
    }
    status_.setPaused(false);
    cancellationRequested_ = false;
    setIsDownloading(true);
    setPhase(Phase::preparing());
    setProgress(0);
    setBytesDownloaded(0);
    setCaption(connectingCaption);
    startPolling();
    auto run = ++runID_;
    downloadTask_ = spawn(mainExecutor(), [self = QPointer(this), run, onSuccess]() -> Async<void> {
        if (!self) {
            co_return;
        }
        std::exception_ptr error;
        try {
            co_await self->warmUpForUse();
        } catch (...) {
            error = std::current_exception();
        }
        auto cancelled = co_await isCancelled();
        if (self) {
            self->runEnded(run, error, cancelled, onSuccess);
        }
    });
}

void ModelDownloadManager::runEnded(
    std::uint64_t run, const std::exception_ptr& error, bool taskCancelled, const Action& onSuccess)
{
    if (runID_ != run) {
        log_.info("speech model: dropped the result of superseded run {}", run);
        return;
    }
    auto cancelled = cancellationRequested_ || taskCancelled;
    if (!error) {
        if (cancelled) {
            finishCancelled();
            return;
        }
        finish(true, {});
        if (onSuccess) {
            onSuccess();
        }
        return;
    }
    if (cancelled || isCancellation(error)) {
        finishCancelled();
        return;
    }
    finish(false, descriptionOf(error));
}

void ModelDownloadManager::cancel()
{
    cancellationRequested_ = true;
    if (downloadTask_) {
        downloadTask_->cancel();
        startWatchdog();
        return;
    }
    finishCancelled();
}

void ModelDownloadManager::startWatchdog()
{
    auto run = runID_;
    watchdogTask_ = spawn(mainExecutor(), [self = QPointer(this), clock = &clock_, run]() -> Async<void> {
        co_await clock->sleepFor(stopWatchdog);
        if (!self || self->runID_ != run || !self->isDownloading_ || !self->cancellationRequested_) {
            co_return;
        }
        self->log_.notice("speech model: the download did not stop within 8 s; marked paused");
        ++self->runID_;
        self->finishCancelled();
    });
}

void ModelDownloadManager::discard()
{
    discardWhenStopped_ = true;
    cancel();
    discardPartialsIfStopped();
}

Async<void> ModelDownloadManager::warmUpForUse()
{
    QPointer self(this);
    auto transcriber = transcriber_;
    auto counter = transcriber->isBundleInstalled() ? &ModelDownloadManager::activeLocalWarmUps_
                                                    : &ModelDownloadManager::activeWarmUps_;
    ++(this->*counter);
    std::exception_ptr error;
    try {
        co_await transcriber->download();
    } catch (...) {
        error = std::current_exception();
    }
    if (self) {
        --(self->*counter);
        self->discardPartialsIfStopped();
        self->completeTerminationIfPossible();
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

Async<void> ModelDownloadManager::warmUpIfInstalled()
{
    auto transcriber = transcriber_;
    if (!transcriber->isBundleInstalled()) {
        co_return;
    }
    LocalWarmUpScope scope(*this);
    if (!transcriber->isBundleInstalled()) {
        co_return;
    }
    try {
        co_await transcriber->warmUp();
    } catch (const std::exception& error) {
        log_.info("speech model: warm-up of the installed model ended: {}", error.what());
    }
}

void ModelDownloadManager::prepareForTermination(Action completion)
{
    if (!isDownloading_ && activeWarmUps_ <= 0) {
        completion();
        return;
    }
    terminationCompletions_.push_back(std::move(completion));
    if (isDownloading_ && !cancellationRequested_) {
        cancel();
    }
}

void ModelDownloadManager::startPolling()
{
    stopPolling();
    pollTask_ = spawn(mainExecutor(),
        [self = QPointer(this), transcriber = transcriber_, clock = &clock_]() -> Async<void> {
            while (true) {
                co_await checkCancellation();
                auto snapshot = co_await transcriber->progressSnapshot();
                if (!self) {
                    co_return;
                }
                self->apply(snapshot);
                auto kind = self->phase_.kind;
                if (kind == Phase::Kind::ready || kind == Phase::Kind::failed) {
                    co_return;
                }
                co_await clock->sleepFor(pollInterval);
            }
        });
}

void ModelDownloadManager::stopPolling()
{
    if (pollTask_) {
        pollTask_->cancel();
        pollTask_.reset();
    }
}

void ModelDownloadManager::apply(const ProgressSnapshot& snapshot)
{
    setBytesDownloaded(snapshot.completedBytes);
    setTotalBytes(snapshot.totalBytes < 2 ? 1 : snapshot.totalBytes);
    setProgress(snapshot.fraction);
    switch (snapshot.stage) {
    case ProgressSnapshot::Stage::preparing:
        setPhase(Phase::preparing());
        break;
    case ProgressSnapshot::Stage::downloading:
        setPhase(Phase::downloading());
        break;
    case ProgressSnapshot::Stage::compiling:
        setPhase(Phase::compiling());
        break;
    case ProgressSnapshot::Stage::other:
        break;
    }
    setCaption(snapshot.isFallback ? "Trying another source\u2026" : captionFor(phase_));
}

std::string ModelDownloadManager::captionFor(const Phase& phase) const
{
    switch (phase.kind) {
    case Phase::Kind::idle:
        return {};
    case Phase::Kind::preparing:
        return connectingCaption;
    case Phase::Kind::downloading:
        if (bytesDownloaded_ <= 0) {
            return connectingCaption;
        }
        return byteCountLabel(bytesDownloaded_) + " of " + byteCountLabel(totalBytes_);
    case Phase::Kind::compiling:
        return "Finishing\u2026";
    case Phase::Kind::ready:
        return "Ready";
    case Phase::Kind::failed:
        return phase.failure;
    }
    return {};
}

void ModelDownloadManager::finish(bool success, const std::string& error)
{
    stopPolling();
    downloadTask_.reset();
    setIsDownloading(false);
    if (success) {
        setPhase(Phase::ready());
        setProgress(1.0);
        setBytesDownloaded(totalBytes_);
        setCaption("Ready");
    } else {
        log_.error("speech model: download failed: {}", error);
        setPhase(Phase::failedWith(error.empty() ? "Unknown error" : error));
        setCaption(error.empty() ? "Download failed" : error);
    }
    completeTerminationIfPossible();
}

void ModelDownloadManager::finishCancelled()
{
    stopPolling();
    downloadTask_.reset();
    setIsDownloading(false);
    if (phase_.kind != Phase::Kind::ready) {
        setPhase(Phase::idle());
        setCaption("Paused");
        status_.setPaused(true);
        status_.setPhase(SpeechModelStatus::Phase::absent());
    }
    discardPartialsIfStopped();
    cancellationRequested_ = false;
    completeTerminationIfPossible();
}

void ModelDownloadManager::discardPartialsIfStopped()
{
    if (!discardWhenStopped_ || activeWarmUps_ != 0 || isDownloading_) {
        return;
    }
    auto tier = transcriber_->usesWorkerEngine() ? "parakeet-gguf" : "parakeet";
    downloader_.discardPartials(tier, {});
    log_.info("speech model: discarded the partial download of {}", tier);
    discardWhenStopped_ = false;
    if (transcriber_->isBundleInstalled()) {
        setProgress(1.0);
        setCaption("Installed");
        status_.refresh(true);
        return;
    }
    setProgress(0);
    setBytesDownloaded(0);
    setCaption({});
    status_.setPaused(false);
    status_.setPhase(SpeechModelStatus::Phase::absent());
}

void ModelDownloadManager::completeTerminationIfPossible()
{
    if (isDownloading_ || activeWarmUps_ > 0 || terminationCompletions_.empty()) {
        return;
    }
    auto completions = std::exchange(terminationCompletions_, {});
    for (const auto& completion : completions) {
        completion();
    }
}

void ModelDownloadManager::setPhase(Phase phase)
{
    if (phase == phase_) {
        return;
    }
    phase_ = std::move(phase);
    Q_EMIT phaseChanged();
}

void ModelDownloadManager::setBytesDownloaded(std::int64_t bytes)
{
    if (bytes == bytesDownloaded_) {
        return;
    }
    bytesDownloaded_ = bytes;
    Q_EMIT bytesDownloadedChanged();
}

void ModelDownloadManager::setTotalBytes(std::int64_t bytes)
{
    if (bytes == totalBytes_) {
        return;
    }
    totalBytes_ = bytes;
    Q_EMIT totalBytesChanged();
}

void ModelDownloadManager::setProgress(double progress)
{
    if (progress == progress_) {
        return;
    }
    progress_ = progress;
    Q_EMIT progressChanged();
}

void ModelDownloadManager::setCaption(std::string caption)
{
    if (caption == caption_) {
        return;
    }
    caption_ = std::move(caption);
    Q_EMIT captionChanged();
}

void ModelDownloadManager::setIsDownloading(bool downloading)
{
    if (downloading == isDownloading_) {
        return;
    }
    isDownloading_ = downloading;
    Q_EMIT isDownloadingChanged();
}

} // namespace tessary
