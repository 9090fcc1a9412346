#include "Platform/Speech/FakeSpeechRuntime.h"

#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace tessary::platform {

class FakeSpeechRuntime::Manager final : public SpeechRecognitionManager {
public:
    explicit Manager(FakeSpeechRuntime& runtime)
        : runtime_(runtime)
    {
    }

    Async<std::string> transcribe(
        std::vector<float> samples, SpeechDecoderState& state, std::optional<std::string> language) override
    {
        co_return co_await runtime_.transcribe(samples, state, language.has_value());
    }

    Async<void> cleanup() override
    {
        runtime_.recordCleanup();
        co_return;
    }

private:
    FakeSpeechRuntime& runtime_;
};

void FakeSpeechRuntime::setInstalled(bool installed)
{
    std::lock_guard lock(mutex_);
    installed_ = installed;
}

void FakeSpeechRuntime::setDownloadReports(std::vector<SpeechDownloadReport> reports)
{
    std::lock_guard lock(mutex_);
    downloadReports_ = std::move(reports);
}

void FakeSpeechRuntime::queueDownloadFailure(std::exception_ptr error)
{
    std::lock_guard lock(mutex_);
    downloadFailures_.push_back(std::move(error));
}

void FakeSpeechRuntime::failLoad(const std::string& name, std::exception_ptr error)
{
    std::lock_guard lock(mutex_);
    loadFailures_[name] = std::move(error);
}

void FakeSpeechRuntime::onLoad(std::function<void(const std::string&)> hook)
{
    std::lock_guard lock(mutex_);
    onLoad_ = std::move(hook);
}

void FakeSpeechRuntime::setTranscript(std::string text)
{
    std::lock_guard lock(mutex_);
    transcript_ = std::move(text);
}

void FakeSpeechRuntime::failTranscriptions(std::exception_ptr error)
{
    std::lock_guard lock(mutex_);
    transcriptionFailure_ = std::move(error);
}

std::vector<FakeSpeechRuntime::PartLoad> FakeSpeechRuntime::loads() const
{
    std::lock_guard lock(mutex_);
    return loads_;
}

std::vector<FakeSpeechRuntime::Transcription> FakeSpeechRuntime::transcriptions() const
{
    std::lock_guard lock(mutex_);
    return transcriptions_;
}

int FakeSpeechRuntime::downloads() const
{
    std::lock_guard lock(mutex_);
    return downloads_;
}

int FakeSpeechRuntime::existenceChecks() const
{
    std::lock_guard lock(mutex_);
    return existenceChecks_;
}

int FakeSpeechRuntime::managersCreated() const
{
    std::lock_guard lock(mutex_);
    return managersCreated_;
}

int FakeSpeechRuntime::cleanups() const
{
    std::lock_guard lock(mutex_);
    return cleanups_;
}

SpeechModelSet FakeSpeechRuntime::lastModelSet() const
{
    std::lock_guard lock(mutex_);
    return lastModelSet_;
}

bool FakeSpeechRuntime::modelsExist(const std::filesystem::path&, SpeechModelSet::Version, EncoderPrecision)
{
    std::lock_guard lock(mutex_);
    ++existenceChecks_;
    return installed_;
}

Async<std::filesystem::path> FakeSpeechRuntime::downloadModels(const std::filesystem::path& folder, bool,
    SpeechModelSet::Version, EncoderPrecision, ProgressHandler progress)
{
    std::vector<SpeechDownloadReport> reports;
    std::exception_ptr failure;
    {
        std::lock_guard lock(mutex_);
        ++downloads_;
        reports = downloadReports_;
        if (!downloadFailures_.empty()) {
            failure = downloadFailures_.front();
            downloadFailures_.pop_front();
        }
    }
    for (const auto& report : reports) {
        if (progress) {
            progress(report);
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    setInstalled(true);
    co_return folder;
}

Async<std::shared_ptr<SpeechModelPart>> FakeSpeechRuntime::loadModelPart(
    const std::filesystem::path& compiledFolder, SpeechModelConfiguration configuration)
{
    auto name = compiledFolder.filename().string();
    std::function<void(const std::string&)> hook;
    std::exception_ptr failure;
    {
        std::lock_guard lock(mutex_);
        loads_.push_back({ name, configuration });
        hook = onLoad_;
        if (auto found = loadFailures_.find(name); found != loadFailures_.end()) {
            failure = found->second;
        }
    }
    if (hook) {
        hook(name);
    }
    // A real load suspends; this lets work posted meanwhile (a cancellation) run before it returns.
    co_await boost::asio::post(co_await boost::asio::this_coro::executor, boost::asio::use_awaitable);
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return std::make_shared<SpeechModelPart>(compiledFolder, configuration);
}

std::shared_ptr<SpeechRecognitionManager> FakeSpeechRuntime::createManager(SpeechModelSet models)
{
    std::lock_guard lock(mutex_);
    ++managersCreated_;
    lastModelSet_ = std::move(models);
    return std::make_shared<Manager>(*this);
}

std::unique_ptr<SpeechDecoderState> FakeSpeechRuntime::makeDecoderState(int layers)
{
    return std::make_unique<SpeechDecoderState>(layers);
}

Async<std::string> FakeSpeechRuntime::transcribe(
    const std::vector<float>& samples, SpeechDecoderState& state, bool hadLanguage)
{
    std::string text;
    std::exception_ptr failure;
    {
        std::lock_guard lock(mutex_);
        transcriptions_.push_back({ samples.size(), samples, state.layers(), state.uses(), hadLanguage });
        text = transcript_;
        failure = transcriptionFailure_;
    }
    state.markUsed();
    co_await boost::asio::post(co_await boost::asio::this_coro::executor, boost::asio::use_awaitable);
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return text;
}

void FakeSpeechRuntime::recordCleanup()
{
    std::lock_guard lock(mutex_);
    ++cleanups_;
}

} // namespace tessary::platform
