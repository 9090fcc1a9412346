#include "Speech/ParakeetTranscriber.h"

#include "Delivery/ModelPaths.h"
#include "Foundation/CancellationCheck.h"
#include "Foundation/ExceptionText.h"
#include "Foundation/Strings.h"
#include "Speech/EmbeddedSpeechModel.h"
#include "Speech/RunningSpeechModel.h"

#include <system_error>

namespace tessary {

namespace {

std::string engineErrorSentence(ParakeetTranscriber::EngineError::Kind kind, const std::string& text)
{
    using Kind = ParakeetTranscriber::EngineError::Kind;
    switch (kind) {
    case Kind::modelLoadFailed:
        return "Parakeet model load failed: " + text;
    case Kind::modelDownloadFailed:
        return "Parakeet model download failed: " + text;
    case Kind::transcriptionFailed:
        return "Parakeet transcription failed: " + text;
    case Kind::notReady:
        return "Parakeet not ready, call warmUp() first.";
    }
    return text;
}

} // namespace

ParakeetTranscriber::EngineError::EngineError(Kind kind, std::string text)
    : std::runtime_error(engineErrorSentence(kind, text))
    , kind_(kind)
    , text_(std::move(text))
{
}

std::shared_ptr<ParakeetTranscriber> ParakeetTranscriber::create(Dependencies dependencies)
{
    std::shared_ptr<ParakeetTranscriber> transcriber(new ParakeetTranscriber(std::move(dependencies)));
    transcriber->status_.registerFallback([weak = transcriber->weak_from_this()] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        spawn(mainExecutor(), [self]() -> Async<void> {
            try {
                co_await self->warmUp();
            } catch (const std::exception& error) {
                self->log_.info("parakeet: fallback download ended: {}", error.what());
            }
        });
    });
    return transcriber;
}

ParakeetTranscriber::ParakeetTranscriber(Dependencies dependencies)
    : runtime_(*dependencies.runtime)
    , status_(dependencies.status ? *dependencies.status : SpeechModelStatus::shared())
    , clock_(dependencies.clock ? *dependencies.clock : SteadyClock::shared())
    , build_(std::move(dependencies.build))
    , workerExecutable_(std::move(dependencies.workerExecutable))
    , systemSpeechModel_(std::move(dependencies.systemSpeechModel))
    , gate_(dependencies.gate ? *dependencies.gate : GateClient::live())
    , downloader_(dependencies.downloader ? *dependencies.downloader : SegmentedArtifactDownload::live())
    , resumeStore_(dependencies.resumeStore ? *dependencies.resumeStore : LLMResumeDataStore::live(build_))
    , bundleDir_(ModelPaths::root(build_) / bundleFolderName)
{
}

Async<ParakeetTranscriber::ProgressSnapshot> ParakeetTranscriber::progressSnapshot()
{
    auto work = [self = shared_from_this()] {
        ProgressSnapshot snapshot;
        snapshot.completedBytes = self->loadCompletedBytes_;
        snapshot.totalBytes = self->loadTotalBytes_ == 0 ? expectedModelBytes : self->loadTotalBytes_;
        const auto& status = self->loadStatus_;
        if (status == preparingStatus || status == fallbackStatus) {
            snapshot.stage = ProgressSnapshot::Stage::preparing;
        } else if (status == downloadingStatus) {
            snapshot.stage = ProgressSnapshot::Stage::downloading;
        } else if (status == compilingStatus) {
            snapshot.stage = ProgressSnapshot::Stage::compiling;
        }
        snapshot.isFallback = status == fallbackStatus;
        snapshot.fraction = self->loadProgress_;
        return snapshot;
    };
    co_return co_await enter(executor_, std::move(work));
}

Async<ParakeetTranscriber::State> ParakeetTranscriber::state()
{
    auto work = [self = shared_from_this()] { return self->state_; };
    co_return co_await enter(executor_, std::move(work));
}

Async<double> ParakeetTranscriber::loadProgress()
{
    auto work = [self = shared_from_this()] { return self->loadProgress_; };
    co_return co_await enter(executor_, std::move(work));
}

Async<std::string> ParakeetTranscriber::loadStatus()
{
    auto work = [self = shared_from_this()] { return self->loadStatus_; };
    co_return co_await enter(executor_, std::move(work));
}

Async<std::int64_t> ParakeetTranscriber::loadCompletedBytes()
{
    auto work = [self = shared_from_this()] { return self->loadCompletedBytes_; };
    co_return co_await enter(executor_, std::move(work));
}

Async<std::int64_t> ParakeetTranscriber::loadTotalBytes()
{
    auto work = [self = shared_from_this()] { return self->loadTotalBytes_; };
    co_return co_await enter(executor_, std::move(work));
}

Async<bool> ParakeetTranscriber::isTranscribing()
{
    auto work = [self = shared_from_this()] { return self->isTranscribing_; };
    co_return co_await enter(executor_, std::move(work));
}

Async<std::uint64_t> ParakeetTranscriber::loadGeneration()
{
    auto work = [self = shared_from_this()] { return self->loadGeneration_; };
    co_return co_await enter(executor_, std::move(work));
}

bool ParakeetTranscriber::useGGUFPrototype(const BuildInfo& build)
{
    return build.TSGGUFEnabled || build.TSGGUFPrototype;
}

bool ParakeetTranscriber::isBundleInstalled() const
{
    if (useGGUFPrototype()) {
        EmbeddedSpeechModel::place(build_, systemSpeechModel_);
        std::error_code error;
        return std::filesystem::exists(GGUFParakeetWorker::modelURL(build_), error);
    }
    return runtimeBundleInstalled();
}

bool ParakeetTranscriber::runsEmbeddedModel() const
{
    return useGGUFPrototype() && isBundleInstalled()
        && RunningSpeechModel::at(GGUFParakeetWorker::modelURL(build_)).embedded;
}

bool ParakeetTranscriber::runtimeBundleInstalled() const
{
    ModelPaths::sweepLegacyParakeetSlugFolder(build_);
    auto folder = ModelPaths::root(build_) / bundleFolderName;
    return runtime_.modelsExist(
        folder, platform::SpeechModelSet::Version::v3, platform::SpeechRuntime::EncoderPrecision::int8);
}

std::vector<float> ParakeetTranscriber::inferenceSamples(std::vector<float> samples)
{
    if (samples.size() < paddedSamples) {
        samples.resize(paddedSamples, 0.0f);
    }
    return samples;
}

Async<std::string> ParakeetTranscriber::transcribe(std::vector<float> samples)
{
    if (samples.size() < minimumSamples) {
        co_return std::string();
    }
    auto work = [self = shared_from_this(), samples = std::move(samples)]() mutable -> Async<std::string> {
        co_return co_await self->transcribeHere(std::move(samples));
    };
    co_return co_await enter(executor_, std::move(work));
}

Async<std::string> ParakeetTranscriber::transcribeHere(std::vector<float> samples)
{
    bool ready = state_.kind == State::Kind::ready;
    if (useGGUFPrototype() && ready && ggufWorker_) {
        co_return co_await transcribeWithWorker(ggufWorker_, std::move(samples));
    }
    if (!useGGUFPrototype() && ready && asrManager_) {
        co_return co_await transcribeWithRuntime(asrManager_, std::move(samples));
    }
    throw EngineError(EngineError::Kind::notReady);
}

Async<std::string> ParakeetTranscriber::transcribeWithWorker(
    std::shared_ptr<GGUFParakeetWorker> worker, std::vector<float> samples)
{
    isTranscribing_ = true;
    std::exception_ptr failure;
    try {
        auto text = co_await worker->transcribe(inferenceSamples(std::move(samples)));
        isTranscribing_ = false;
        co_return text;
    } catch (...) {
        failure = std::current_exception();
    }
    isTranscribing_ = false;
    if (isCancellation(failure)) {
        std::rethrow_exception(failure);
    }
    throw EngineError::transcriptionFailed(exceptionText(failure));
}

Async<std::string> ParakeetTranscriber::transcribeWithRuntime(
    std::shared_ptr<platform::SpeechRecognitionManager> manager, std::vector<float> samples)
{
    isTranscribing_ = true;
    std::exception_ptr failure;
    try {
        auto decoderState = runtime_.makeDecoderState(2);
        auto text
            = co_await manager->transcribe(inferenceSamples(std::move(samples)), *decoderState, std::nullopt);
        isTranscribing_ = false;
        co_return trimmed(text);
    } catch (...) {
        failure = std::current_exception();
    }
    isTranscribing_ = false;
    throw EngineError::transcriptionFailed(exceptionText(failure));
}

Async<void> ParakeetTranscriber::unload()
{
    auto work = [self = shared_from_this()]() -> Async<void> { co_await self->unloadHere(); };
    co_await enter(executor_, std::move(work));
}

Async<void> ParakeetTranscriber::unloadHere()
{
    ++loadGeneration_;
    cancelDiskPoll();
    auto manager = std::exchange(asrManager_, nullptr);
    auto worker = std::exchange(ggufWorker_, nullptr);
    state_ = State {};
    loadProgress_ = 0;
    loadStatus_.clear();
    loadCompletedBytes_ = 0;
    loadTotalBytes_ = 0;
    if (manager) {
        co_await manager->cleanup();
    }
    if (worker) {
        co_await worker->stop();
    }
}

void ParakeetTranscriber::cancelLoad()
{
    cancelDiskPoll();
    publish(isBundleInstalled() ? SpeechModelStatus::Phase::ready() : SpeechModelStatus::Phase::absent());
    state_ = State::failedWith("Download cancelled");
    loadProgress_ = 0;
    loadStatus_.clear();
    loadCompletedBytes_ = 0;
    loadTotalBytes_ = 0;
}

void ParakeetTranscriber::cancelDiskPoll()
{
    if (diskPollTask_) {
        diskPollTask_->cancel();
        diskPollTask_.reset();
    }
}

} // namespace tessary
